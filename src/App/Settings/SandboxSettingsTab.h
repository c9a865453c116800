#pragma once

#include "App/Settings/TrustedFolders.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace App {

class AppState;

// The Sandbox tab: the trusted folders, whose files documents may refer to (schemas,
// DTDs, stylesheets). A folder added here is readable at once and at every later
// launch; removing it ends that. A folder whose access cannot start any more is
// listed with a warning until the user removes it.
class SandboxSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit SandboxSettingsTab(AppState& appState, QWidget* parent = nullptr);

    const TrustedFolders& trustedFolders() const { return folders_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addFolders();
    void showFolders();

    AppState& appState_;
    TrustedFolders folders_;
    QLabel* empty_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

} // namespace App
