#pragma once

#include "DocumentEngine/AsyncState.h"
#include "DocumentEngine/FileType.h"

#include "XMLEngine/DocumentProcessingEngine.h"

#include "XMLApiKit/XMLDocument.h"

#include "Platform/CancellationToken.h"
#include "Platform/Signal.h"
#include "Platform/TextEncoding.h"
#include "Platform/UUID.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DocumentEngine {

// The tree parsed from a document's text.
struct ParsedDocument {
    XMLApiKit::XMLDocument xmlDocument;
};

// One open file in memory: its text, where it lives, its kind and encoding, whether
// it has unsaved changes, the schema the user assigned to it, and two results computed
// in the background from the text: the parsed tree and the validation results. Every
// edit makes both stale; a result computed for an earlier text, or by a run that a
// later one replaced, is dropped.
//
// Shared (always held by shared_ptr) and observable; lives on the main thread. Each
// setter stores a value equal to the current one silently; `changed` names the field
// that really changed. The two states notify on every assignment.
class Document : public std::enable_shared_from_this<Document> {
public:
    enum class Field {
        fileURL,
        fileType,
        defaultFileExtension,
        text,
        isDirty,
        parsedState,
        validationState,
        textGeneration,
        encoding,
        assignedSchemaURL,
    };
    using Validators = XMLEngine::DocumentProcessingEngine::Validators;
    using ValidationResults = std::vector<XMLEngine::ValidationResult>;

    // Setting the text here is not an edit: the document starts clean.
    static std::shared_ptr<Document> create(Platform::UUID id, std::optional<std::filesystem::path> fileURL,
                                            FileType fileType, std::string text);

    const Platform::UUID& id() const { return id_; }
    const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }
    FileType fileType() const { return fileType_; }
    // The extension an untitled document's name shows.
    const std::optional<std::string>& defaultFileExtension() const { return defaultFileExtension_; }
    const std::string& text() const { return text_; }
    bool isDirty() const { return isDirty_; }
    const AsyncState<ParsedDocument>& parsedState() const { return parsedState_; }
    // One result per validator, in validator order. Never failed: what validators find
    // are diagnostics inside the results.
    const AsyncState<ValidationResults>& validationState() const { return validationState_; }
    // Raised by one on every change of the text.
    std::int64_t textGeneration() const { return textGeneration_; }
    Platform::TextEncoding encoding() const { return encoding_; }
    const std::optional<std::filesystem::path>& assignedSchemaURL() const { return assignedSchemaURL_; }

    const Platform::Signal<Field>& changed() const { return changed_; }

    // The file's name, or "Untitled." with the default extension (also an empty one)
    // or else the file type's raw value.
    std::string displayName() const;

    // A text that differs from the current one is an edit: the document becomes dirty,
    // the generation rises and both results become stale.
    void setText(std::string text);
    void setDefaultFileExtension(std::optional<std::string> extension);
    void setEncoding(Platform::TextEncoding encoding);
    void setAssignedSchemaURL(std::optional<std::filesystem::path> url);
    void markClean();
    // Records the new place; the file type follows its extension when the extension
    // names one, and stays otherwise.
    void updateFileURL(std::filesystem::path url);

    // Makes both results stale and cancels their runs, whose results are then dropped.
    void invalidate();
    // Findings a workflow made itself become the ready validation result, in place of
    // whatever was there; a validation still running is cancelled, so that its result
    // cannot replace them.
    void publishValidationResults(ValidationResults results);

    // Parses the text when the parse result is stale and calls `completion` when that
    // run has ended; when the state is ready, failed or already being computed, calls
    // it at once without waiting. A parse failure ends in the failed state.
    void parse(XMLEngine::DocumentProcessingEngine& engine, std::function<void()> completion = {});
    // As parse, for validation with the validators, in order. `text`, when given, is
    // checked instead of the document's text.
    void validate(XMLEngine::DocumentProcessingEngine& engine, Validators validators,
                  std::optional<std::string> text = std::nullopt, std::function<void()> completion = {});

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

private:
    Document(Platform::UUID id, std::optional<std::filesystem::path> fileURL, FileType fileType, std::string text);

    template <typename T>
    void assign(T& field, T value, Field name);
    void setParsedState(AsyncState<ParsedDocument> state);
    void setValidationState(AsyncState<ValidationResults> state);

    Platform::UUID id_;
    std::optional<std::filesystem::path> fileURL_;
    FileType fileType_;
    std::optional<std::string> defaultFileExtension_;
    std::string text_;
    bool isDirty_ = false;
    AsyncState<ParsedDocument> parsedState_ = AsyncState<ParsedDocument>::stale();
    AsyncState<ValidationResults> validationState_ = AsyncState<ValidationResults>::stale();
    std::int64_t textGeneration_ = 0;
    // The latest run of each computation. Every run has its own source; cancelling it
    // is how a run learns that its result must not be stored.
    std::optional<Platform::CancellationSource> parseTask_;
    std::optional<Platform::CancellationSource> validateTask_;
    Platform::TextEncoding encoding_ = Platform::TextEncoding::utf8;
    std::optional<std::filesystem::path> assignedSchemaURL_;
    Platform::Signal<Field> changed_;
};

} // namespace DocumentEngine
