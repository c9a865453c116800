#pragma once

#include <QWidget>

#include <string>

class QRadioButton;

namespace Platform {
class UserDefaults;
}

namespace App {

// The Transforms tab: the processor the transformation sheet starts with when it has
// no processor of its own last run. The choice is stored under "defaultXSLTProcessor"
// when the user makes it; showing the tab writes nothing.
class TransformsSettingsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* defaultsKey = "defaultXSLTProcessor";
    static constexpr const char* builtInProcessor = "built-in";

    // The stored processor, or the built-in one when none is stored.
    static std::string storedProcessor(Platform::UserDefaults& defaults);

    explicit TransformsSettingsTab(Platform::UserDefaults& defaults, QWidget* parent = nullptr);

    const std::string& defaultProcessor() const { return defaultProcessor_; }

private:
    void choose(const std::string& processor);

    Platform::UserDefaults& defaults_;
    std::string defaultProcessor_;
    QRadioButton* builtIn_;
};

} // namespace App
