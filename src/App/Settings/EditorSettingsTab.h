#pragma once

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;

namespace App {

class AppState;
class ChoiceButtons;

// The Editor tab: indentation, display and smart-editing settings of every document.
// It keeps no copy of them: each control reads and sets an application-state property,
// which stores the value and pushes it into every open editor at once.
//
// The indent style is one value shown as two controls: "Spaces" or "Tabs", and the
// width of spaces, offered only while spaces are in force. Coming back from tabs to
// spaces gives width 2, not the width used before.
class EditorSettingsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> widthOptions{2, 3, 4, 8};
    static constexpr int widthAfterTabs = 2;

    explicit EditorSettingsTab(AppState& appState, QWidget* parent = nullptr);

    // The width picker and its label; hidden while tabs are in force.
    QComboBox* widthPicker() const { return width_; }

private:
    void showIndentStyle();
    void showWrapMode();

    AppState& appState_;
    ChoiceButtons* indentStyle_;
    QLabel* widthLabel_;
    QComboBox* width_;
    ChoiceButtons* wrapMode_;
};

} // namespace App
