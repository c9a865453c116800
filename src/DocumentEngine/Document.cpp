/*
 * Keeps one document's fields and its two background results. Plain setters go through assign,
 * which stores and signals only a real change. setText also marks the document dirty, raises the
 * generation and calls invalidate, which cancels both runs and makes both states stale. parse and
 * validate start a run only from the stale state and record a fresh cancellation source for it.
 * Their callbacks store a result only when that run's token was not cancelled in the meantime.
 */
#include "DocumentEngine/Document.h"

#include "Platform/Paths.h"

namespace DocumentEngine {

// The constructor is private, so this is the only way to make a Document. It returns a shared_ptr,
// which shared_from_this in parse and validate needs; make_shared cannot reach a private
// constructor.
std::shared_ptr<Document> Document::create(Platform::UUID id, std::optional<std::filesystem::path> fileURL,
                                           FileType fileType, std::string text) {
    return std::shared_ptr<Document>(new Document(id, std::move(fileURL), fileType, std::move(text)));
}

Document::Document(Platform::UUID id, std::optional<std::filesystem::path> fileURL, FileType fileType,
                   std::string text)
    : id_(id), fileURL_(std::move(fileURL)), fileType_(fileType), text_(std::move(text)) {}

// A default extension of "" gives "Untitled." with nothing after the dot.
std::string Document::displayName() const {
    if (fileURL_) return Platform::lastPathComponent(*fileURL_);
    return "Untitled." + defaultFileExtension_.value_or(std::string(fileType_.rawValue()));
}

// An equal value is neither stored nor signalled.
template <typename T>
void Document::assign(T& field, T value, Field name) {
    if (field == value) return;
    field = std::move(value);
    changed_.emit(name);
}

// Order of signals: text, then isDirty only if the document was clean, then textGeneration, then
// both states from invalidate, which emit even when they were already stale.
void Document::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed_.emit(Field::text);
    assign(isDirty_, true, Field::isDirty);
    // E.g. two differing setText calls starting from 0 leave the generation at 2.
    ++textGeneration_;
    changed_.emit(Field::textGeneration);
    invalidate();
}

void Document::setDefaultFileExtension(std::optional<std::string> extension) {
    assign(defaultFileExtension_, std::move(extension), Field::defaultFileExtension);
}

void Document::setEncoding(Platform::TextEncoding encoding) { assign(encoding_, encoding, Field::encoding); }

void Document::setAssignedSchemaURL(std::optional<std::filesystem::path> url) {
    assign(assignedSchemaURL_, std::move(url), Field::assignedSchemaURL);
}

void Document::markClean() { assign(isDirty_, false, Field::isDirty); }

// The type is worked out before url is moved into the optional; an extension that names no type
// leaves fileType as it was.
void Document::updateFileURL(std::filesystem::path url) {
    std::optional<FileType> type = FileType::fromURL(url);
    assign(fileURL_, std::optional<std::filesystem::path>(std::move(url)), Field::fileURL);
    if (type) assign(fileType_, *type, Field::fileType);
}

// Cancelling before reset lets a callback still in flight see its token cancelled and drop its
// result; it still calls its completion.
void Document::invalidate() {
    if (parseTask_) parseTask_->cancel();
    parseTask_.reset();
    if (validateTask_) validateTask_->cancel();
    validateTask_.reset();
    setParsedState(AsyncState<ParsedDocument>::stale());
    setValidationState(AsyncState<ValidationResults>::stale());
}

// Cancelled so that a validation still running cannot overwrite these results with its own.
void Document::publishValidationResults(ValidationResults results) {
    if (validateTask_) validateTask_->cancel();
    validateTask_.reset();
    setValidationState(AsyncState<ValidationResults>::ready(std::move(results)));
}

void Document::setParsedState(AsyncState<ParsedDocument> state) {
    parsedState_ = std::move(state);
    changed_.emit(Field::parsedState);
}

void Document::setValidationState(AsyncState<ValidationResults> state) {
    validationState_ = std::move(state);
    changed_.emit(Field::validationState);
}

// "Not stale" includes computing, so a second call during a run returns at once, and its
// completion does not wait for that run.
void Document::parse(XMLEngine::DocumentProcessingEngine& engine, std::function<void()> completion) {
    if (!parsedState_.isStale()) {
        if (completion) completion();
        return;
    }
    setParsedState(AsyncState<ParsedDocument>::computing());
    parseTask_.emplace();
    // The run holds the document until it ends, and stores its result only while it
    // is still the latest: an edit or invalidate() cancels it.
    engine.parse(text_, [self = shared_from_this(), run = parseTask_->token(), completion = std::move(completion)](
                            XMLEngine::DocumentProcessingEngine::ParseResult result) {
        // Completion is called whenever the engine calls back, whether or not the result was
        // stored, so callers waiting on it are released.
        if (!run.isCancelled()) {
            // The result holds either a tree or the parser's error.
            if (auto* tree = std::get_if<XMLApiKit::XMLDocument>(&result))
                self->setParsedState(AsyncState<ParsedDocument>::ready({std::move(*tree)}));
            else
                self->setParsedState(AsyncState<ParsedDocument>::failed(
                    StateError::from(std::get<XMLApiKit::XMLDOMParserError>(result))));
        }
        if (completion) completion();
    });
}

void Document::validate(XMLEngine::DocumentProcessingEngine& engine, Validators validators,
                        std::optional<std::string> text, std::function<void()> completion) {
    // Same gate as parse: ready, failed or computing call completion at once.
    if (!validationState_.isStale()) {
        if (completion) completion();
        return;
    }
    setValidationState(AsyncState<ValidationResults>::computing());
    validateTask_.emplace();
    // The conditional yields a new string, so when no text is given, text_ is copied here and
    // later edits do not change what is checked.
    engine.validate(text ? std::move(*text) : text_, std::move(validators),
                    [self = shared_from_this(), run = validateTask_->token(),
                     completion = std::move(completion)](ValidationResults results) {
                        // The token is cancelled by an edit, by invalidate or by
                        // publishValidationResults.
                        if (!run.isCancelled())
                            self->setValidationState(AsyncState<ValidationResults>::ready(std::move(results)));
                        if (completion) completion();
                    });
}

} // namespace DocumentEngine
