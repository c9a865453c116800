#include "App/Settings/TransformsSettingsTab.h"

#include "App/Settings/SettingsForm.h"

#include "Platform/UserDefaults.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace App {

std::string TransformsSettingsTab::storedProcessor(Platform::UserDefaults& defaults) {
    return defaults.string(defaultsKey).value_or(builtInProcessor);
}

TransformsSettingsTab::TransformsSettingsTab(Platform::UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), defaults_(defaults), defaultProcessor_(storedProcessor(defaults)),
      builtIn_(new QRadioButton(tr("Built-in (libxslt \u2014 XSLT 1.0)"))) {
    setObjectName(QStringLiteral("transformsSettingsTab"));
    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    QFormLayout* section = form->addSection(tr("Default XSLT Processor"), QStringLiteral("processorSection"));
    builtIn_->setObjectName(QStringLiteral("builtInProcessorOption"));
    // A processor stored by something else shows no option chosen until the user picks one.
    builtIn_->setChecked(defaultProcessor_ == builtInProcessor);
    // Radio buttons without a group are exclusive among their parent's children; the
    // lone option must stay checked once picked.
    builtIn_->setAutoExclusive(false);
    connect(builtIn_, &QRadioButton::clicked, this, [this] {
        builtIn_->setChecked(true);
        choose(builtInProcessor);
    });
    section->addRow(tr("Processor"), builtIn_);
}

void TransformsSettingsTab::choose(const std::string& processor) {
    if (processor == defaultProcessor_) return;
    defaultProcessor_ = processor;
    defaults_.set(defaultsKey, processor);
}

} // namespace App
