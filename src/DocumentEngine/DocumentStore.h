#pragma once

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentStoreError.h"

#include "XMLEngine/DocumentProcessingEngine.h"

#include "XMLApiKit/ResourceLoaderScope.h"

#include "Platform/Sandbox.h"
#include "Platform/SerialExecutor.h"
#include "Platform/Signal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace DocumentEngine {

// The open documents, and where documents are made, read from disk, written back in
// their own encoding and validated. Lives on the main thread, where files are read and
// written; only the assigned schema is read in the background.
class DocumentStore {
public:
    // The largest file opened as a document: the editor holds a document's text
    // several times over (the document, the editor state, the text view), so a file
    // of gigabytes is refused with an error that says why instead of exhausting memory.
    static constexpr std::uint64_t maximumDocumentSize = std::uint64_t{256} << 20;

    // A document file's bytes: a regular file of at most maximumDocumentSize bytes
    // (Platform::FileError otherwise).
    static std::string readDocumentFile(const std::filesystem::path& url);

    // The step that puts a document's bytes on disk; it must leave the old file whole
    // when it fails.
    using FileWriter = std::function<void(const std::filesystem::path&, std::string_view bytes)>;

    // `sandbox` decides which assigned schemas may be read.
    DocumentStore(std::shared_ptr<BookmarkManager> bookmarkManager,
                  std::shared_ptr<XMLEngine::DocumentProcessingEngine> processingEngine,
                  Platform::Sandbox& sandbox = Platform::Sandbox::shared(), FileWriter writeFile = {});

    // In the order added.
    const std::vector<std::shared_ptr<Document>>& documents() const { return documents_; }
    // Emitted on every insertion and removal.
    const Platform::Signal<>& documentsChanged() const { return documentsChanged_; }
    // Held for the store's owner; the store itself does not use it.
    const std::shared_ptr<BookmarkManager>& bookmarkManager() const { return bookmarkManager_; }
    const std::shared_ptr<XMLEngine::DocumentProcessingEngine>& processingEngine() const { return processingEngine_; }

    // A new, empty, untitled document of the kind.
    std::shared_ptr<Document> newDocument(FileType fileType);
    // Adds a document made elsewhere, unless one with its id is already here.
    void addDocument(std::shared_ptr<Document> document);
    // The document already open for the file (however its path is spelled), or the
    // file read into a new one in the encoding EncodingDetector finds for it. Read
    // failures are passed on (Platform::FileError); a file in an encoding that is none
    // of the ten, or whose bytes are not valid in its own, is a
    // DocumentStoreError::encodingError.
    std::shared_ptr<Document> openDocument(const std::filesystem::path& url);
    // The open document for the file, reading nothing.
    std::shared_ptr<Document> document(const std::filesystem::path& url) const;

    // Writes the text in the document's encoding (DocumentFileCoding: a byte-order
    // mark only where the file had one), atomically, whether or not it has changes;
    // then records the place and marks the document clean. A character the
    // encoding cannot hold (Platform::TextEncodingError) or a failed write is passed on
    // with the document and the file untouched.
    void saveDocument(Document& document, const std::filesystem::path& url);
    // To the document's own file; DocumentStoreError::noFileURL when it has none.
    void saveDocument(Document& document);

    // Removes the document with the id; false when none is open. Cancels nothing.
    bool closeDocument(const Platform::UUID& id);

    // Validation always runs afresh: the document's results are made stale first.
    // `completion` is called on the main thread once the results are stored.
    //
    // Well-formedness only: one result.
    void validateWellFormedness(const std::shared_ptr<Document>& document, std::function<void()> completion = {});
    // Well-formedness, then, when a schema is assigned, the schema: two results. An
    // assigned schema that cannot be read gives as its result an error naming it.
    void validateAgainstSchema(const std::shared_ptr<Document>& document, XMLApiKit::ResourceLoader resourceLoader,
                               std::function<void()> completion = {});

private:
    std::shared_ptr<BookmarkManager> bookmarkManager_;
    std::shared_ptr<XMLEngine::DocumentProcessingEngine> processingEngine_;
    Platform::Sandbox& sandbox_;
    FileWriter writeFile_;
    std::vector<std::shared_ptr<Document>> documents_;
    Platform::Signal<> documentsChanged_;
    // Reads assigned schemas off the main thread; destroyed first, after finishing
    // the reads it was given.
    Platform::SerialExecutor schemaReader_;
};

} // namespace DocumentEngine
