/*
 * Builds the Editor tab's three sections and ties each control to one application-state property
 * in both directions. A user choice writes the property at once, and the property's change signal
 * calls showIndentStyle or showWrapMode, which set the controls from the stored value, so a change
 * made elsewhere shows here too. The Spaces/Tabs buttons and the width picker both write the one
 * default indent style: the buttons switch its kind and the picker sets a spaces width. Each
 * checkbox is wired through bindToggle with its getter, setter and change signal.
 */
#include "App/Settings/EditorSettingsTab.h"

#include "App/Settings/SettingsForm.h"
#include "App/State/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace App {

namespace {

using WrapMode = AppState::WrapMode;
using IndentStyle = AppState::IndentStyle;

// Button index to wrap mode: 0 is none, 1 word, 2 character, the same order as the labels given to
// wrapMode_; changing one order without the other maps a button to the wrong mode.
constexpr std::array<WrapMode, 3> wrapModes{WrapMode::none, WrapMode::word, WrapMode::character};

// One checkbox row: its untranslated label, its object name, and the AppState getter, setter and
// change signal it is bound through.
struct Toggle {
    const char* label;
    const char* name;
    bool (AppState::*get)() const;
    void (AppState::*set)(bool);
    void (AppState::*changed)();
};

} // namespace

EditorSettingsTab::EditorSettingsTab(AppState& appState, QWidget* parent)
    : QWidget(parent), appState_(appState),
      indentStyle_(new ChoiceButtons({tr("Spaces"), tr("Tabs")}, QStringLiteral("indentStyle"))),
      widthLabel_(new QLabel(tr("Width"))), width_(new QComboBox),
      wrapMode_(new ChoiceButtons({tr("None"), tr("Words"), tr("Characters")}, QStringLiteral("lineWrapping"))) {
    setObjectName(QStringLiteral("editorSettingsTab"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // The label is translated here from its QT_TR_NOOP text, so the literals below are only marked
    // for translation.
    auto addToggle = [this](QFormLayout* section, const Toggle& toggle) {
        auto* box = new QCheckBox(tr(toggle.label));
        box->setObjectName(QString::fromLatin1(toggle.name));
        bindToggle(*box, appState_, toggle.get, toggle.set, toggle.changed);
        section->addRow(box);
    };

    QFormLayout* indentation = form->addSection(tr("Indentation"), QStringLiteral("indentationSection"));
    indentation->addRow(tr("Indent style"), indentStyle_);
    // Index 1 is Tabs. Choosing Spaces keeps the current count if spaces are already in force,
    // else uses widthAfterTabs: tabs then Spaces gives spaces(2), while spaces(4) then Spaces
    // again gives spaces(4).
    connect(indentStyle_, &ChoiceButtons::chosenByUser, this, [this](int index) {
        if (index == 1) {
            appState_.setDefaultIndentStyle(IndentStyle::tabs());
            return;
        }
        IndentStyle current = appState_.defaultIndentStyle();
        appState_.setDefaultIndentStyle(IndentStyle::spaces(current.usesTabs() ? widthAfterTabs : current.spaceCount()));
    });
    width_->setObjectName(QStringLiteral("indentWidthPicker"));
    width_->setFixedWidth(200);
    for (int option : widthOptions) width_->addItem(QString::number(option), option);
    // The index maps into widthOptions in the order the items were added, so index 2 gives
    // spaces(4).
    connect(width_, &QComboBox::activated, this, [this](int index) {
        appState_.setDefaultIndentStyle(IndentStyle::spaces(widthOptions[static_cast<std::size_t>(index)]));
    });
    indentation->addRow(widthLabel_, width_);
    addToggle(indentation, {QT_TR_NOOP("Show indent guides"), "showIndentGuidesToggle", &AppState::showIndentGuides,
                            &AppState::setShowIndentGuides, &AppState::showIndentGuidesChanged});
    connect(&appState_, &AppState::defaultIndentStyleChanged, this, &EditorSettingsTab::showIndentStyle);
    // Shows the stored style once now, before any change signal arrives.
    showIndentStyle();

    QFormLayout* display = form->addSection(tr("Display"), QStringLiteral("displaySection"));
    addToggle(display, {QT_TR_NOOP("Show line numbers"), "showLineNumbersToggle", &AppState::showLineNumbers,
                        &AppState::setShowLineNumbers, &AppState::showLineNumbersChanged});
    addToggle(display, {QT_TR_NOOP("Highlight current line"), "highlightCurrentLineToggle",
                        &AppState::highlightCurrentLine, &AppState::setHighlightCurrentLine,
                        &AppState::highlightCurrentLineChanged});
    display->addRow(tr("Line wrapping"), wrapMode_);
    connect(wrapMode_, &ChoiceButtons::chosenByUser, this, [this](int index) {
        // The chosen index picks from wrapModes; for example button 2 stores character.
        appState_.setWrapModePreference(wrapModes[static_cast<std::size_t>(index)]);
    });
    connect(&appState_, &AppState::wrapModePreferenceChanged, this, &EditorSettingsTab::showWrapMode);
    showWrapMode();

    QFormLayout* smart = form->addSection(tr("Smart Editing"), QStringLiteral("smartEditingSection"));
    addToggle(smart, {QT_TR_NOOP("Auto-close tags"), "autoCloseTagToggle", &AppState::autoCloseTag,
                      &AppState::setAutoCloseTag, &AppState::autoCloseTagChanged});
    addToggle(smart, {QT_TR_NOOP("Auto-insert quotes"), "autoInsertQuotesToggle", &AppState::autoInsertQuotes,
                      &AppState::setAutoInsertQuotes, &AppState::autoInsertQuotesChanged});
    addToggle(smart, {QT_TR_NOOP("Auto-insert when single completion result"), "autoInsertSingleCompletionToggle",
                      &AppState::autoInsertSingleCompletion, &AppState::setAutoInsertSingleCompletion,
                      &AppState::autoInsertSingleCompletionChanged});
}

// Tabs select button 1 and hide the width row; spaces select button 0 and show it.
void EditorSettingsTab::showIndentStyle() {
    IndentStyle style = appState_.defaultIndentStyle();
    indentStyle_->setChosen(style.usesTabs() ? 1 : 0);
    widthLabel_->setVisible(!style.usesTabs());
    width_->setVisible(!style.usesTabs());
    // A width set elsewhere that is none of the options shows no option, and stays.
    QSignalBlocker quiet(width_);
    // Signals are blocked so this selection is not taken for a user choice; while tabs are in
    // force the hidden picker is set to widthAfterTabs, the width a switch back to Spaces will
    // give.
    width_->setCurrentIndex(width_->findData(style.usesTabs() ? widthAfterTabs : style.spaceCount()));
}

void EditorSettingsTab::showWrapMode() {
    // The position of the stored mode in wrapModes is the button to select; for example word gives
    // 1.
    auto found = std::find(wrapModes.begin(), wrapModes.end(), appState_.wrapModePreference());
    wrapMode_->setChosen(static_cast<int>(found - wrapModes.begin()));
}

} // namespace App
