#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;

namespace App {

class AppState;
class Stepper;

// The Advanced tab: whether findings open the console, how deep a composer first
// unfolds, and from what size a document is edited without the costly helpers. Every
// control sets its application-state property at once.
class AdvancedSettingsTab : public QWidget {
    Q_OBJECT
public:
    struct ThresholdOption {
        const char* label;
        std::int64_t bytes; // decimal units: 1 MB is 1000000 bytes
    };
    static const std::array<ThresholdOption, 5>& thresholdOptions();
    static constexpr std::int64_t minimumExpandDepth = 1;
    static constexpr std::int64_t maximumExpandDepth = 10;

    explicit AdvancedSettingsTab(AppState& appState, QWidget* parent = nullptr);

private:
    void showThreshold();

    AppState& appState_;
    QComboBox* threshold_;
};

} // namespace App
