#pragma once

#include "XSDComposer/State/MainThreadTimer.h"

#include "SchemaEngine/ResolvedSchemaSet.h"
#include "SchemaEngine/SchemaImportResolver.h"
#include "XMLApiKit/XMLDocument.h"
#include "XMLApiKit/XMLSchema.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace XSDComposer {

class ComposerState;

// Keeps a schema document's composer in step with the text typed in its source
// editor. The host tells it every change of the editor's text (sourceTextDidChange),
// every text the composer produced itself (acknowledgeText, from the composer's
// onSourceTextChanged), and every text whose imports an edit changed (reloadNow, from
// onImportsChanged). After a quiet period it parses the latest text and loads it into
// the composer; the imports and includes are resolved again only when their
// signature changed, so typing elsewhere reads no files.
//
// The composer holds every new text at once, so that it refuses edits on its older
// tree until the text has been read. Only the latest text is ever loaded: a run
// whose text was overtaken while it waited for its imports is dropped, since loading
// it would put an older model under a newer text.
//
// Made by the host right after the composer state, and kept with it. Main thread
// only; import resolution runs on a resolver's own worker.
class SchemaSourceWatcher : public QObject {
    Q_OBJECT
public:
    // Reads a referenced schema file (on the resolver's worker); throws what failed.
    using FileAccessor = SchemaEngine::SchemaImportResolver::Loader;
    // The schema set an import resolution reached, or the description of its failure.
    using ImportResolutionResult = std::variant<SchemaEngine::ResolvedSchemaSet, std::string>;
    // Resolves a schema's imports and includes against a folder and reports once, on
    // the main thread.
    using ImportResolution = std::function<void(XMLApiKit::XMLSchema schema, std::filesystem::path baseFolder,
                                                FileAccessor accessor,
                                                std::function<void(ImportResolutionResult)> completion)>;

    // The state must outlive the watcher. Without a base folder or file accessor
    // imports are never resolved.
    SchemaSourceWatcher(ComposerState& composerState, std::optional<std::filesystem::path> baseURL,
                        FileAccessor fileAccessor, std::shared_ptr<MainThreadTimer> timer = MainThreadTimer::qt(),
                        ImportResolution importResolution = resolveWithSchemaImportResolver());
    ~SchemaSourceWatcher() override;

    ComposerState* composerState() const { return composerState_.data(); }
    const std::optional<std::filesystem::path>& baseURL() const { return baseURL_; }
    void setBaseURL(std::optional<std::filesystem::path> folder) { baseURL_ = std::move(folder); }
    const FileAccessor& fileAccessor() const { return fileAccessor_; }
    void setFileAccessor(FileAccessor accessor) { fileAccessor_ = std::move(accessor); }
    const std::string& lastText() const { return lastText_; }
    const std::string& lastImportSignature() const { return lastImportSignature_; }
    // The quiet period before a scheduled re-parse, in seconds.
    double debounceInterval() const { return debounceInterval_; }
    void setDebounceInterval(double seconds) { debounceInterval_ = seconds; }
    // Whether a re-parse is waiting for its quiet period to end.
    bool hasScheduledReparse() const { return debounceTask_.has_value(); }

    // A new editor text: parsed once it has stood for the quiet period.
    void sourceTextDidChange(const std::string& text);
    // A text the composer produced: nothing is parsed, and the editor's echo of it
    // is ignored.
    void acknowledgeText(const std::string& text);
    // A text whose imports changed: parsed on the next turn of the event loop, with
    // its imports resolved again.
    void reloadNow(const std::string& text);
    // Parses the text, resolving imports when they changed, and loads it.
    void reparse(const std::string& text);

    // "namespace|location" per import, then the location of each include, joined
    // with ";"; empty for a schema with neither.
    static std::string importSignature(const XMLApiKit::XMLSchema& schema);

    // A new SchemaImportResolver per resolution, awaited off the main thread.
    static ImportResolution resolveWithSchemaImportResolver();

signals:
    // A text was read and loaded into the composer.
    void reloaded();

private:
    void cancelScheduledReparse();
    void load(const std::string& text, XMLApiKit::XMLDocument document, const XMLApiKit::XMLSchema& schema,
              std::optional<ImportResolutionResult> resolution);

    QPointer<ComposerState> composerState_;
    std::optional<std::filesystem::path> baseURL_;
    FileAccessor fileAccessor_;
    std::shared_ptr<MainThreadTimer> timer_;
    ImportResolution importResolution_;
    std::optional<MainThreadTimer::TaskID> debounceTask_;
    std::string lastText_;
    std::string lastImportSignature_;
    double debounceInterval_ = 0.3;
};

} // namespace XSDComposer
