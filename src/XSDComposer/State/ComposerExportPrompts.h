#pragma once

#include "XSDComposer/State/ComposerExportError.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QWidget;

namespace XSDComposer {

// The two questions a diagram export asks the user: where to save, and (after a
// failure) the alert that says why nothing was saved. Both run modally. The
// application answers them with dialogs; tests answer in their place.
class ComposerExportPrompts {
public:
    enum class FileType { png, pdf };

    virtual ~ComposerExportPrompts() = default;

    // A save panel that proposes `proposedName`, allows creating folders and takes
    // files of that one type only. The chosen file; none when it was cancelled.
    virtual std::optional<std::filesystem::path> chooseExportFile(FileType type, const QString& proposedName) = 0;
    // An alert whose message is the error's description.
    virtual void showExportError(const ComposerExportError& error) = 0;

    // A file dialog and a message box, window-modal over `parent`.
    static std::unique_ptr<ComposerExportPrompts> dialogs(QWidget* parent);
};

} // namespace XSDComposer
