#include "App/Window/BreadcrumbBar.h"

#include "App/Window/PanelStyle.h"

#include "SchemaEngine/XMLContextDetector.h"

#include "XMLEditor/EditorState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace App {

namespace {

std::optional<qsizetype> caretOffset(const XMLEditor::EditorState& state) {
    const auto& selection = state.selectionRange();
    return selection ? std::optional(selection->location) : std::nullopt;
}

} // namespace

BreadcrumbBar::BreadcrumbBar(XMLEditor::EditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("breadcrumbBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFont(PanelStyle::calloutFont(font()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    auto* symbol = new SymbolLabel("doc.text", 14, PanelStyle::Label::secondary, this);
    symbol->setObjectName(QStringLiteral("breadcrumbDocument"));
    row->addWidget(symbol);
    // The crumbs take the width there is and are cut at the right edge; a long path
    // never widens the window.
    auto* crumbsArea = new QWidget(this);
    crumbsArea->setObjectName(QStringLiteral("breadcrumbPath"));
    crumbsArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    crumbs_ = new QHBoxLayout(crumbsArea);
    crumbs_->setContentsMargins(0, 0, 0, 0);
    crumbs_->setSpacing(4);
    crumbs_->addStretch(1);
    row->addWidget(crumbsArea, 1);
    connect(&state_, &XMLEditor::EditorState::selectionRangeChanged, this, &BreadcrumbBar::caretMoved);
}

void BreadcrumbBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!updatedFor_) scheduleUpdate();
}

void BreadcrumbBar::caretMoved() {
    if (updatedFor_ && *updatedFor_ == caretOffset(state_)) return;
    scheduleUpdate();
}

// A run of caret moves within one turn of the event loop (typing, a held arrow key)
// scans once, for where the caret ends up.
void BreadcrumbBar::scheduleUpdate() {
    if (isUpdateScheduled_) return;
    isUpdateScheduled_ = true;
    QPointer<BreadcrumbBar> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            self->isUpdateScheduled_ = false;
            self->updateElementPath();
        },
        Qt::QueuedConnection);
}

void BreadcrumbBar::updateElementPath() {
    std::optional<qsizetype> offset = caretOffset(state_);
    updatedFor_ = offset;
    QStringList path;
    if (offset && !state_.configuration().isLargeDocument) {
        QByteArray text = state_.text().toUtf8();
        auto context = SchemaEngine::XMLContextDetector::detectContext(
            std::string_view(text.constData(), std::size_t(text.size())), std::int64_t(*offset));
        for (const auto& name : context.elementPath) path << QString::fromStdString(name);
    }
    if (path == elementPath_) return;
    elementPath_ = std::move(path);
    showPath();
}

void BreadcrumbBar::showPath() {
    // All but the trailing stretch.
    while (crumbs_->count() > 1) {
        QLayoutItem* item = crumbs_->takeAt(0);
        delete item->widget();
        delete item;
    }
    QWidget* area = crumbs_->parentWidget();
    int position = 0;
    auto add = [&](QWidget* widget) { crumbs_->insertWidget(position++, widget); };
    auto addName = [&](const QString& text) {
        auto* name = new QLabel(text, area);
        name->setObjectName(QStringLiteral("breadcrumbCrumb"));
        name->setTextFormat(Qt::PlainText);
        name->setForegroundRole(QPalette::PlaceholderText);
        add(name);
    };
    // A document nested thousands deep would make thousands of crumbs that no strip
    // can show: the innermost ones stand for the path, behind an ellipsis.
    qsizetype first = std::max<qsizetype>(0, elementPath_.size() - maximumCrumbCount);
    if (first > 0) addName(QStringLiteral("\u2026"));
    for (qsizetype index = first; index < elementPath_.size(); ++index) {
        if (index > 0) {
            auto* chevron = new SymbolLabel("chevron.compact.right", 10, PanelStyle::Label::quaternary, area);
            chevron->setObjectName(QStringLiteral("breadcrumbChevron"));
            add(chevron);
        }
        addName(elementPath_[index]);
    }
}

} // namespace App
