#pragma once

// The library headers before the engine's: moc cannot read the C++20 headers that the
// engine header would bring in first.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "SchemaEngine/ResolvedSchemaSet.h"
#include "XMLApiKit/XMLSchema.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace App {

class AppState;
class ProjectFilePicker;

// The sheet that writes a sample document for a schema: the user picks the schema
// (the active document's assigned one comes preselected) and one of its root
// elements, sets the options, and "Generate" opens the sample as a new untitled
// document. A schema loads (read, parsed, its imports and includes followed off the
// main thread) each time another is chosen; only the load of the schema chosen last
// shows, so a slow earlier load cannot put its roots beside a later schema.
class XMLGeneratorView : public QDialog {
    Q_OBJECT
public:
    // Follows a parsed schema's imports and includes from its folder and hands the set
    // to `completion` on the main thread (or why it could not, as text).
    using ImportResolution =
        std::function<void(XMLApiKit::XMLSchema schema, std::filesystem::path baseFolder,
                           std::function<void(std::variant<SchemaEngine::ResolvedSchemaSet, std::string>)> completion)>;

    // `resolution` defaults to the import resolver reading through the application's
    // sandbox.
    explicit XMLGeneratorView(AppState& appState, QWidget* parent = nullptr, ImportResolution resolution = {});
    ~XMLGeneratorView() override;

    // Reads, parses and resolves the schema, then offers its roots.
    void loadSchema(const std::filesystem::path& url);
    // Writes the sample and opens it; on failure the sheet stays with the reason.
    void generate();

    const std::optional<std::filesystem::path>& schemaURL() const;
    void setSchemaURL(const std::optional<std::filesystem::path>& url);
    const std::optional<XMLApiKit::XMLSchema>& schema() const { return schema_; }
    const std::optional<SchemaEngine::ResolvedSchemaSet>& schemaSet() const { return schemaSet_; }
    const std::vector<std::string>& rootElementNames() const { return rootElementNames_; }
    const std::string& selectedRootElement() const { return selectedRootElement_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool isLoading() const { return isLoading_; }
    int repeatCount() const;

    ProjectFilePicker* picker() const { return picker_; }
    QComboBox* rootPicker() const { return rootPicker_; }
    QCheckBox* includeOptionalBox() const { return includeOptional_; }
    QCheckBox* sampleDataBox() const { return sampleData_; }
    QSpinBox* repeatStepper() const { return repeat_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* generateButton() const { return generate_; }

private:
    void finishLoad(std::uint64_t load, XMLApiKit::XMLSchema schema,
                    std::variant<SchemaEngine::ResolvedSchemaSet, std::string> resolved);
    void failLoad(std::uint64_t load, const std::string& reason);
    void refresh();

    AppState& appState_;
    ImportResolution resolution_;
    std::optional<XMLApiKit::XMLSchema> schema_;
    std::optional<SchemaEngine::ResolvedSchemaSet> schemaSet_;
    std::vector<std::string> rootElementNames_;
    std::string selectedRootElement_;
    std::optional<std::string> errorMessage_;
    bool isLoading_ = false;
    // Each load's number; a load that finishes after a later one started is dropped.
    std::uint64_t loads_ = 0;

    ProjectFilePicker* picker_;
    QWidget* rootRow_;
    QLabel* loadingLabel_;
    QComboBox* rootPicker_;
    QCheckBox* includeOptional_;
    QCheckBox* sampleData_;
    QSpinBox* repeat_;
    QLabel* error_;
    QPushButton* generate_;
};

} // namespace App
