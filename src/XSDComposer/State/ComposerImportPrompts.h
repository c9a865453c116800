#pragma once

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

namespace XSDComposer {

// The alert and the open panel with which the composer asks the user for a schema
// file to import or include; tests answer them in place of the dialogs.
class ComposerImportPrompts {
public:
    virtual ~ComposerImportPrompts() = default;

    // The alert "Save Document First" with the buttons "Save…" and "Cancel"; whether
    // the user chose to save.
    virtual bool confirmSaveFirst() = 0;
    // An open panel for one schema file ("Select an XSD schema file"); none when it
    // was cancelled.
    virtual std::optional<std::filesystem::path> chooseSchemaFile() = 0;

    // A message box and a file dialog, window-modal over `parent`.
    static std::unique_ptr<ComposerImportPrompts> dialogs(QWidget* parent);
};

} // namespace XSDComposer
