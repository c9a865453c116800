#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace App {

// Every question the application model asks the user: folder panels, save panels and
// alerts. Each runs modally and returns the answer; the application shows real
// dialogs, tests answer in their place.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A panel that chooses one existing folder, never a file.
    struct FolderPanel {
        QString message;
        bool canCreateDirectories = false;
        QString prompt; // the confirming button's title
        std::optional<std::filesystem::path> directory; // the folder it shows first
        std::optional<int> width;                       // in pixels; the dialog's own without one
    };
    // The chosen folder; none when the panel was cancelled.
    virtual std::optional<std::filesystem::path> chooseFolder(const FolderPanel& panel) = 0;

    // A panel that names one file to write.
    struct SavePanel {
        QString message;
        QString prompt;
        QString suggestedName;
        std::optional<std::filesystem::path> folder; // where it starts
    };
    // The chosen file; none when the panel was cancelled.
    virtual std::optional<std::filesystem::path> chooseSaveLocation(const SavePanel& panel) = 0;

    // A panel that chooses files to open.
    struct OpenPanel {
        QString message; // what to choose, shown in the panel
        // The extensions (without their dot) of the files offered first.
        std::vector<std::string> allowedExtensions;
        bool allowsOtherFileTypes = false;
        bool allowsMultipleSelection = false;
        bool canChooseDirectories = false;
    };
    // The chosen files in the panel's order; none when the panel was cancelled.
    virtual std::vector<std::filesystem::path> chooseFilesToOpen(const OpenPanel& panel) = 0;

    struct Alert {
        enum class Style { informational, warning, critical };
        Style style = Style::warning;
        QString messageText;
        QString informativeText;
        QStringList buttons; // in order, the first the default; none means one "OK"
        QIcon icon{};        // the style's own when null
    };
    // The index of the chosen button in `buttons` (0 for the lone "OK"), or -1 when the
    // alert was dismissed without one.
    virtual int runAlert(const Alert& alert) = 0;

    // A one-line text field below an alert's texts.
    struct TextField {
        QString text; // its first content; once the alert is over, what the user left in it
        int width = 260;
        int height = 24;
    };
    // As runAlert, with the field; the field's text is passed back whatever ended the alert.
    virtual int runTextFieldAlert(const Alert& alert, TextField& field) = 0;
};

} // namespace App
