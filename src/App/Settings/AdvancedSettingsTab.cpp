/*
 * Builds the Advanced settings tab and keeps its three controls bound to AppState both ways. The
 * checkbox goes through bindToggle. The depth stepper writes on each step and is reset from the
 * state's change signal. The threshold picker writes the chosen option's byte count and is re-read
 * by showThreshold whenever the state changes.
 */
#include "App/Settings/AdvancedSettingsTab.h"

#include "App/Settings/SettingsForm.h"
#include "App/State/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace App {

// Combobox items are added in this order, so an activated index is also an index into this array.
const std::array<AdvancedSettingsTab::ThresholdOption, 5>& AdvancedSettingsTab::thresholdOptions() {
    static const std::array<ThresholdOption, 5> options{{
        {"500 KB", 500000},
        {"1 MB", 1000000},
        {"2 MB", 2000000},
        {"5 MB", 5000000},
        {"10 MB", 10000000},
    }};
    return options;
}

AdvancedSettingsTab::AdvancedSettingsTab(AppState& appState, QWidget* parent)
    : QWidget(parent), appState_(appState), threshold_(new QComboBox) {
    setObjectName(QStringLiteral("advancedSettingsTab"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    QFormLayout* console = form->addSection(tr("Console"), QStringLiteral("consoleSection"));
    auto* autoOpen = new QCheckBox(tr("Auto-open console on validation errors"));
    autoOpen->setObjectName(QStringLiteral("autoOpenConsoleToggle"));
    bindToggle(*autoOpen, appState_, &AppState::autoOpenConsole, &AppState::setAutoOpenConsole,
               &AppState::autoOpenConsoleChanged);
    console->addRow(autoOpen);

    QFormLayout* composer = form->addSection(tr("XSD Composer"), QStringLiteral("composerSection"));
    // The stepper's label is rebuilt from the value, so at 3 it reads "Default expand depth: 3".
    auto* depth = new Stepper(
        minimumExpandDepth, maximumExpandDepth,
        [](std::int64_t value) { return tr("Default expand depth: %1").arg(value); },
        QStringLiteral("expandDepthStepper"));
    depth->setValue(appState_.composerExpandDepth());
    connect(depth, &Stepper::stepped, &appState_, &AppState::setComposerExpandDepth);
    connect(&appState_, &AppState::composerExpandDepthChanged, depth,
            [this, depth] { depth->setValue(appState_.composerExpandDepth()); });
    composer->addRow(depth);

    QFormLayout* performance = form->addSection(tr("Performance"), QStringLiteral("performanceSection"));
    threshold_->setObjectName(QStringLiteral("largeFileThresholdPicker"));
    for (const ThresholdOption& option : thresholdOptions())
        threshold_->addItem(tr(option.label), QVariant::fromValue<qlonglong>(option.bytes));
    showThreshold();
    // activated fires only for user choices, so setting the index from state does not write back.
    connect(threshold_, &QComboBox::activated, this, [this](int index) {
        appState_.setLargeFileThreshold(thresholdOptions()[static_cast<std::size_t>(index)].bytes);
    });
    connect(&appState_, &AppState::largeFileThresholdChanged, this, &AdvancedSettingsTab::showThreshold);
    performance->addRow(tr("Large file threshold"), threshold_);
    performance->addRow(SettingsForm::caption(tr("Files above this size disable completion, auto-close tags, "
                                                 "auto-insert quotes, and indent guides for better performance.")));
}

void AdvancedSettingsTab::showThreshold() {
    // A size set elsewhere that is none of the options shows no option, and stays.
    QSignalBlocker quiet(threshold_);
    // findData returns -1 for a size with no option, such as 3000000, and index -1 leaves the
    // picker empty without changing the stored size.
    threshold_->setCurrentIndex(threshold_->findData(QVariant::fromValue<qlonglong>(appState_.largeFileThreshold())));
}

} // namespace App
