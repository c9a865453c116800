/*
 * Builds a two-segment toggle from checkable tool buttons plus a count badge, and keeps them in
 * step with the stored selection and custom count. Each setter stores its value and calls
 * refresh(), which rewrites the texts, the badge and the checked states from those fields alone. A
 * user click goes through the same setter and emits selectionChanged only when the segment
 * differs, so setting the selection from code never emits.
 */
#include "App/Sheets/TemplateTabSelector.h"

#include "App/Sheets/TextStyles.h"

#include "SharedUI/NodeSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace App {

namespace {

// Segment titles come from the enum's raw values, so a rename there renames the segment.
QString title(TemplateTab tab) {
    std::string_view text = rawValue(tab);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QToolButton* segment(const QString& objectName, std::string_view symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(SharedUI::NodeSymbols::icon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Tab focus only: a mouse click on a segment does not take keyboard focus.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TemplateTabSelector::TemplateTabSelector(TemplateTab selection, int customCount, QWidget* parent)
    : QWidget(parent), selection_(selection), customCount_(customCount) {
    setObjectName(QStringLiteral("templateTabSelector"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    builtInButton_ = segment(QStringLiteral("builtInTemplatesTab"), "tray.full", this);
    customButton_ = segment(QStringLiteral("customTemplatesTab"), "person", this);
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("customTemplatesBadge"));
    badge_->setFont(TextStyles::caption(font(), QFont::Medium));
    badge_->setStyleSheet(QStringLiteral("QLabel { background: palette(mid); border-radius: 7px; padding: 1px 5px; }"));
    layout->addWidget(builtInButton_);
    layout->addWidget(customButton_);
    layout->addWidget(badge_);
    // Both segments are wired in one loop over the enum's cases, each finding its button through
    // button(tab).
    for (TemplateTab tab : allCases<TemplateTab>()) {
        connect(button(tab), &QAbstractButton::clicked, this, [this, tab] {
            // Compared before setSelection, because setSelection overwrites selection_.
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
    customButton_->setText(title(TemplateTab::custom));
    // The text is set even when the count is 0; only the visibility hides it.
    badge_->setText(QString::number(customCount_));
    badge_->setVisible(customCount_ > 0);
    // A click on the selected segment leaves it selected.
    for (TemplateTab tab : allCases<TemplateTab>()) button(tab)->setChecked(tab == selection_);
}

} // namespace App
