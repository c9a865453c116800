#pragma once

#include "App/State/UserPrompts.h"

namespace App {

// The questions as the desktop shows them: Qt's file dialogs and message boxes, modal
// to the active window.
class DialogPrompts final : public UserPrompts {
public:
    std::optional<std::filesystem::path> chooseFolder(const FolderPanel& panel) override;
    std::optional<std::filesystem::path> chooseSaveLocation(const SavePanel& panel) override;
    std::vector<std::filesystem::path> chooseFilesToOpen(const OpenPanel& panel) override;
    int runAlert(const Alert& alert) override;
    int runTextFieldAlert(const Alert& alert, TextField& field) override;
};

} // namespace App
