/*
 * Keeps the open documents and moves them between disk and memory. Opening reads the file with a
 * size limit, decodes it through DocumentFileCoding and records the encoding; saving encodes in
 * that encoding and writes through the writer given at construction. Validation first makes the
 * document's results stale, then builds the validator list. For schema validation the schema is
 * read through the sandbox on schemaReader_, and the outcome is posted back to the main queue,
 * where a schema validator, or one that reports the read error, is appended and the document's
 * validation starts.
 */
#include "DocumentEngine/DocumentStore.h"

#include "DocumentEngine/DocumentFileCoding.h"

#include "XMLEngine/SchemaValidator.h"
#include "XMLEngine/WellFormedValidator.h"

#include "Platform/FileIO.h"
#include "Platform/FileURL.h"
#include "Platform/MainQueue.h"
#include "Platform/Paths.h"
#include "Platform/ReferencedFile.h"

#include <algorithm>
#include <variant>

namespace DocumentEngine {

namespace {

// Stands in for the schema validator when the assigned schema could not be read, so
// that the document is reported as not validated rather than quietly checked against
// something else, or called valid.
class UnreadableSchemaValidator final : public XMLEngine::XMLValidator {
public:
    // The schema's file URL and the message with the error's reason are built once, here.
    UnreadableSchemaValidator(const std::filesystem::path& schema, const Platform::FileError& error)
        : schemaURL_(Platform::fileURL(schema)),
          message_("The assigned schema \"" + schema.string() + "\" could not be read: " + error.reason()) {}

    // Ignores the text. Each call gives one error diagnostic with a fresh random id and no
    // position, so the result carries an error rather than none.
    XMLEngine::ValidationResult validate(const std::string&) const override {
        XMLEngine::Diagnostic diagnostic{Platform::UUID::random(), XMLEngine::Diagnostic::Severity::error, message_,
                                         std::nullopt, std::nullopt, std::nullopt};
        return {{diagnostic}, {schemaURL_}};
    }

private:
    std::string schemaURL_;
    std::string message_;
};

// The caller standardizes the wanted path once; each document's path is standardized here, so two
// spellings of one file can match. A document with no file never matches.
bool sameFile(const std::filesystem::path& standardized, const Document& document) {
    return document.fileURL() && Platform::standardizedPath(*document.fileURL()) == standardized;
}

} // namespace

// An empty writer falls back to Platform::writeFileAtomically.
DocumentStore::DocumentStore(std::shared_ptr<BookmarkManager> bookmarkManager,
                             std::shared_ptr<XMLEngine::DocumentProcessingEngine> processingEngine,
                             Platform::Sandbox& sandbox, FileWriter writeFile)
    : bookmarkManager_(std::move(bookmarkManager)), processingEngine_(std::move(processingEngine)), sandbox_(sandbox),
      writeFile_(writeFile ? std::move(writeFile) : [](const std::filesystem::path& path, std::string_view bytes) {
          Platform::writeFileAtomically(path, bytes);
      }) {}

std::shared_ptr<Document> DocumentStore::newDocument(FileType fileType) {
    // Empty text, no file and a random id; the document is added and the signal emitted before it
    // is returned.
    auto created = Document::create(Platform::UUID::random(), std::nullopt, fileType, "");
    documents_.push_back(created);
    documentsChanged_.emit();
    return created;
}

// Only ids are compared: a second document for the same file but with another id is still added. A
// repeated id adds nothing and emits nothing.
void DocumentStore::addDocument(std::shared_ptr<Document> document) {
    bool present = std::any_of(documents_.begin(), documents_.end(),
                               [&](const auto& open) { return open->id() == document->id(); });
    if (present) return;
    documents_.push_back(std::move(document));
    documentsChanged_.emit();
}

// Returns the first match in the order the documents were added.
std::shared_ptr<Document> DocumentStore::document(const std::filesystem::path& url) const {
    std::filesystem::path wanted = Platform::standardizedPath(url);
    for (const auto& open : documents_)
        if (sameFile(wanted, *open)) return open;
    return nullptr;
}

std::string DocumentStore::readDocumentFile(const std::filesystem::path& url) {
    return Platform::readReferencedFile(url, maximumDocumentSize);
}

// An open document is returned without reading the disk, so its unsaved edits are kept. The type
// follows the extension, else xml.
std::shared_ptr<Document> DocumentStore::openDocument(const std::filesystem::path& url) {
    if (auto open = document(url)) return open;
    // A read or decode failure throws before anything is added, so the list and its signal are
    // untouched.
    auto [text, encoding] = DocumentFileCoding::decode(readDocumentFile(url));
    auto opened = Document::create(Platform::UUID::random(), url, FileType::fromURL(url).value_or(FileType::xml),
                                   std::move(text));
    opened->setEncoding(encoding);
    documents_.push_back(opened);
    documentsChanged_.emit();
    return opened;
}

// The write comes first: if encoding or writing throws, the document's place and dirty flag stay
// as they were.
void DocumentStore::saveDocument(Document& document, const std::filesystem::path& url) {
    writeFile_(url, DocumentFileCoding::encode(document.text(), document.encoding()));
    // The place is recorded before marking clean; the file type may change to follow the new
    // extension.
    document.updateFileURL(url);
    document.markClean();
}

void DocumentStore::saveDocument(Document& document) {
    if (!document.fileURL()) throw DocumentStoreError::noFileURL();
    saveDocument(document, *document.fileURL());
}

// Removes only the first document with the id.
bool DocumentStore::closeDocument(const Platform::UUID& id) {
    auto found = std::find_if(documents_.begin(), documents_.end(), [&](const auto& open) { return open->id() == id; });
    if (found == documents_.end()) return false;
    documents_.erase(found);
    documentsChanged_.emit();
    return true;
}

void DocumentStore::validateWellFormedness(const std::shared_ptr<Document>& document,
                                           std::function<void()> completion) {
    // Making the state stale first is what makes validate start a run instead of calling
    // completion at once.
    document->invalidate();
    document->validate(*processingEngine_, {std::make_shared<XMLEngine::WellFormedValidator>(document->encoding())}, std::nullopt,
                       std::move(completion));
}

void DocumentStore::validateAgainstSchema(const std::shared_ptr<Document>& document,
                                          XMLApiKit::ResourceLoader resourceLoader, std::function<void()> completion) {
    // The state is stale for the whole schema read. If another validation starts meanwhile, the
    // posted validate finds it computing and calls completion at once.
    document->invalidate();
    Document::Validators validators{std::make_shared<XMLEngine::WellFormedValidator>(document->encoding())};
    if (!document->assignedSchemaURL()) {
        document->validate(*processingEngine_, std::move(validators), std::nullopt, std::move(completion));
        return;
    }
    std::filesystem::path schema = *document->assignedSchemaURL();
    // The document is held by shared_ptr, so it outlives the read and the hop back to the main
    // queue.
    schemaReader_.post([&sandbox = sandbox_, main = Platform::MainQueue::shared(), engine = processingEngine_, document,
                        schema, validators = std::move(validators), resourceLoader = std::move(resourceLoader),
                        completion = std::move(completion)]() mutable {
        // A read failure is kept as a value instead of thrown, so the main-queue step still runs
        // and reports it.
        std::variant<std::string, Platform::FileError> read = [&]() -> std::variant<std::string, Platform::FileError> {
            try {
                return sandbox.readFile(schema);
            } catch (const Platform::FileError& error) {
                return error;
            }
        }();
        // Back on the main queue, because the document and its signals belong to the main thread.
        main->post([engine, document, schema, read = std::move(read), validators = std::move(validators),
                    resourceLoader = std::move(resourceLoader), completion = std::move(completion)]() mutable {
            // The document's place is read now, after the schema, so a move in between counts.
            std::optional<std::string> documentURL;
            if (document->fileURL()) documentURL = Platform::fileURL(*document->fileURL());
            if (auto* bytes = std::get_if<std::string>(&read))
                validators.push_back(std::make_shared<XMLEngine::SchemaValidator>(
                    std::move(*bytes), documentURL, Platform::fileURL(schema), std::move(resourceLoader)));
            else
                validators.push_back(
                    std::make_shared<UnreadableSchemaValidator>(schema, std::get<Platform::FileError>(read)));
            // The validators run in order: well-formedness first, then the schema or the read
            // error.
            document->validate(*engine, std::move(validators), std::nullopt, std::move(completion));
        });
    });
}

} // namespace DocumentEngine
