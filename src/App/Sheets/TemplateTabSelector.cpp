#include "App/Sheets/TemplateTabSelector.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace App {

namespace {

QString title(TemplateTab tab) {
    std::string_view text = rawValue(tab);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QToolButton* segment(const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TemplateTabSelector::TemplateTabSelector(TemplateTab selection, int customCount, QWidget* parent)
    : QWidget(parent), selection_(selection), customCount_(customCount) {
    setObjectName(QStringLiteral("templateTabSelector"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    builtInButton_ = segment(QStringLiteral("builtInTemplatesTab"), this);
    customButton_ = segment(QStringLiteral("customTemplatesTab"), this);
    layout->addWidget(builtInButton_);
    layout->addWidget(customButton_);
    for (TemplateTab tab : allCases<TemplateTab>()) {
        connect(button(tab), &QAbstractButton::clicked, this, [this, tab] {
            bool changed = selection_ != tab;
            setSelection(tab);
            if (changed) emit selectionChanged(tab);
        });
    }
    refresh();
}

QAbstractButton* TemplateTabSelector::button(TemplateTab tab) const {
    return tab == TemplateTab::builtIn ? builtInButton_ : customButton_;
}

void TemplateTabSelector::setSelection(TemplateTab selection) {
    selection_ = selection;
    refresh();
}

void TemplateTabSelector::setCustomCount(int count) {
    customCount_ = count;
    refresh();
}

void TemplateTabSelector::refresh() {
    builtInButton_->setText(title(TemplateTab::builtIn));
    customButton_->setText(QStringLiteral("%1 (%2)").arg(title(TemplateTab::custom)).arg(customCount_));
    // A click on the selected segment leaves it selected.
    for (TemplateTab tab : allCases<TemplateTab>()) button(tab)->setChecked(tab == selection_);
}

} // namespace App
