/*
 * Drives the composer from its source text. sourceTextDidChange waits out the quiet period through
 * the timer, and reloadNow schedules at zero delay; both end in reparse, which reads the XML, then
 * the schema, and either loads at once or hands the schema to the import resolution and loads on
 * its answer. lastText_ is the latest text seen, and every deferred step checks it or its debounce
 * is cancelled, so a step for an older text does nothing. lastImportSignature_ decides whether
 * imports are resolved again. Callbacks hold a QPointer to the watcher, so those arriving after it
 * is destroyed are dropped.
 */
#include "XSDComposer/State/SchemaSourceWatcher.h"

#include "XSDComposer/State/ComposerState.h"

#include "Platform/ConcurrentExecutor.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"
#include "XMLApiKit/XSDSchemaNode.h"

#include <QCoreApplication>

#include <future>
#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

SchemaSourceWatcher::SchemaSourceWatcher(ComposerState& composerState, std::optional<std::filesystem::path> baseURL,
                                         FileAccessor fileAccessor, std::shared_ptr<MainThreadTimer> timer,
                                         ImportResolution importResolution)
    : composerState_(&composerState), baseURL_(std::move(baseURL)), fileAccessor_(std::move(fileAccessor)),
      timer_(std::move(timer)), importResolution_(std::move(importResolution)) {}

// Only the debounce task is cancelled here; a zero-delay task from reloadNow is not tracked and
// stops on its own QPointer check.
SchemaSourceWatcher::~SchemaSourceWatcher() { cancelScheduledReparse(); }

void SchemaSourceWatcher::cancelScheduledReparse() {
    if (!debounceTask_) return;
    timer_->cancel(*debounceTask_);
    debounceTask_.reset();
}

void SchemaSourceWatcher::sourceTextDidChange(const std::string& text) {
    // An unchanged text, such as the editor's echo of an acknowledged one, schedules nothing and
    // leaves any pending re-parse as it is.
    if (text == lastText_) return;
    lastText_ = text;
    // The composer holds the new text at once: its tree is of the text before, and
    // edits on it wait until this text has been read.
    if (composerState_) composerState_->setSourceText(text);
    // Each change restarts the quiet period: with changes every 0.1 s and an interval of 0.3 s,
    // the parse runs only 0.3 s after the last change.
    cancelScheduledReparse();
    QPointer<SchemaSourceWatcher> self(this);
    // Seconds held as a double become nanoseconds: 0.3 gives 300000000 ns.
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(debounceInterval_));
    debounceTask_ = timer_->schedule(wait, [self, text] {
        if (!self) return;
        // Cleared before the parse, so hasScheduledReparse reads false while the text is being
        // read.
        self->debounceTask_.reset();
        self->reparse(text);
    });
}

void SchemaSourceWatcher::acknowledgeText(const std::string& text) {
    // A pending re-parse is cancelled because it would read an older editor text and load it over
    // the composer's newer one.
    lastText_ = text;
    cancelScheduledReparse();
}

void SchemaSourceWatcher::reloadNow(const std::string& text) {
    lastText_ = text;
    lastImportSignature_.clear(); // the next parse resolves the imports again
    cancelScheduledReparse();
    QPointer<SchemaSourceWatcher> self(this);
    // Not kept in debounceTask_, so a later sourceTextDidChange does not cancel it; the lastText_
    // check stops it instead.
    timer_->schedule(std::chrono::nanoseconds(0), [self, text] {
        // A newer text arrived meanwhile; its own run reads it.
        if (!self || self->lastText_ != text) return;
        self->reparse(text);
    });
}

void SchemaSourceWatcher::reparse(const std::string& text) {
    // composerState_ is a QPointer, so it reads null once the state has been destroyed.
    if (!composerState_) return;
    ComposerState& state = *composerState_;
    state.setSourceText(text);

    std::optional<XMLDocument> document;
    try {
        document = XMLDOMParser::parse(text);
    } catch (const XMLDOMParserError& error) {
        // No warning: the editor shows what is wrong with the text. The composer keeps
        // the model of the last text it could read, and refuses edits on it.
        state.noteUnreadableText("XML parse error: " + error.description());
        return;
    }
    XMLSchema schema;
    try {
        schema = XSDParser::parse(*document);
    } catch (const XSDParserError& error) {
        const std::string warning = "XSD structure error: " + error.description();
        state.noteUnreadableText(warning);
        // Unlike an XML error, a structure error is also reported as a composer warning.
        state.reportComposerWarnings({warning});
        return;
    }

    const std::string signature = importSignature(schema);
    const bool importsChanged = signature != lastImportSignature_;
    // Recorded before resolution starts, so a failed resolution is not tried again until the
    // imports change or reloadNow clears the signature.
    lastImportSignature_ = signature;
    const bool hasDirectives = !schema.imports.empty() || !schema.includes.empty();
    // Example: a schema whose last import was just removed has an empty signature, which counts as
    // changed, but it has no directives and loads without resolution.
    if (!importsChanged || !baseURL_ || !fileAccessor_ || !hasDirectives) {
        load(text, std::move(*document), schema, std::nullopt);
        return;
    }
    QPointer<SchemaSourceWatcher> self(this);
    // The document and schema are carried into the completion, so the load can happen long after
    // reparse has returned.
    importResolution_(schema, *baseURL_, fileAccessor_,
                      [self, text, document = std::move(*document), schema](ImportResolutionResult result) {
                          // Overtaken while the imports were read: a newer text, typed
                          // or made by the composer, is what the composer holds now,
                          // and loading this one would build edits on an older model.
                          if (!self || !self->composerState_ || self->lastText_ != text ||
                              self->composerState_->sourceText() != text)
                              return;
                          self->load(text, document, schema, std::move(result));
                      });
}

void SchemaSourceWatcher::load(const std::string& text, XMLDocument document, const XMLSchema& schema,
                               std::optional<ImportResolutionResult> resolution) {
    if (!composerState_) return;
    ComposerState& state = *composerState_;
    state.setSourceText(text);
    // Built from the root before the document is moved into the state below.
    XSDSchemaNode node(document.root);
    std::vector<std::string> warnings;
    // A resolved set loads together with what it reached; a failure becomes the first warning and
    // the schema loads on its own, as it also does when no resolution ran.
    if (resolution && std::holds_alternative<SchemaEngine::ResolvedSchemaSet>(*resolution)) {
        warnings = state.load(std::get<SchemaEngine::ResolvedSchemaSet>(*resolution), std::move(document), node);
    } else {
        if (resolution) warnings.push_back("Import/include resolution failed: " + std::get<std::string>(*resolution));
        auto loadWarnings = state.load(schema, std::move(document), node);
        warnings.insert(warnings.end(), loadWarnings.begin(), loadWarnings.end());
    }
    state.reportComposerWarnings(warnings);
    // Emitted after the warnings are reported, whether or not there were any.
    emit reloaded();
}

// Example: an import of namespace urn:a with no location, followed by an include of b.xsd, gives
// "urn:a|;b.xsd".
std::string SchemaSourceWatcher::importSignature(const XMLSchema& schema) {
    std::string signature;
    auto append = [&signature](const std::string& part) {
        if (!signature.empty()) signature += ';';
        signature += part;
    };
    for (const auto& import : schema.imports)
        append(import.namespaceName.value_or("") + "|" + import.schemaLocation.value_or(""));
    for (const auto& include : schema.includes) append(include.schemaLocation);
    return signature;
}

SchemaSourceWatcher::ImportResolution SchemaSourceWatcher::resolveWithSchemaImportResolver() {
    return [](XMLSchema schema, std::filesystem::path baseFolder, FileAccessor accessor,
              std::function<void(ImportResolutionResult)> completion) {
        // One resolver per resolution; it lives until its answer has been taken.
        auto resolver = std::make_shared<SchemaEngine::SchemaImportResolver>();
        auto answer = std::make_shared<std::future<SchemaEngine::ResolvedSchemaSet>>(
            resolver->resolveImports(std::move(schema), std::move(baseFolder), std::move(accessor)));
        // The blocking wait on the future runs on the shared executor, never on the main thread.
        Platform::ConcurrentExecutor::shared().post(
            [resolver = std::move(resolver), answer, completion = std::move(completion)]() mutable {
                ImportResolutionResult result;
                try {
                    result = answer->get();
                } catch (const std::exception& error) {
                    // A thrown error becomes its message, which is the failure form of the result.
                    result = std::string(error.what());
                }
                // Queued on the application object, so the completion runs in the main thread's
                // event loop.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [completion = std::move(completion), result = std::move(result)]() mutable {
                        completion(std::move(result));
                    },
                    Qt::QueuedConnection);
            });
    };
}

} // namespace XSDComposer
