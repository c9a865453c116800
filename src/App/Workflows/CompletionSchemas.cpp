// A tab's completion: which providers serve its editor, from its file type, its DTD
// and its schemas. Schema files that the user's document names are read through the
// sandbox like every referenced file; following imports and resolving namespace
// locations may read many files or download, so that runs on the shared pool and the
// new coordinator is installed when it comes back.
#include "App/State/AppState.h"

#include "App/Window/DocumentTab.h"
#include "App/Workflows/CompletionCoordinator.h"
#include "App/Workflows/OffMainThread.h"

#include "DocumentEngine/BookmarkManager.h"
#include "DocumentEngine/Document.h"

#include "SchemaEngine/DTDCompletionProvider.h"
#include "SchemaEngine/SchemaImportResolver.h"
#include "SchemaEngine/XSDCompletionProvider.h"
#include "SchemaEngine/XSDMetaCompletionProvider.h"
#include "SchemaEngine/XSLMetaCompletionProvider.h"

#include "XMLApiKit/DTDParser.h"
#include "XMLApiKit/XSDParser.h"

#include "XMLEditor/EditorState.h"

#include "Platform/FileURL.h"
#include "Platform/Paths.h"
#include "Platform/Sandbox.h"

#include <QPointer>

namespace App {

namespace {

using Chain = SchemaEngine::SchemaResolutionChain;

// The import resolver reads every schema through the chain: local files as the
// sandbox allows, catalogs, shipped copies, and downloads as the settings allow.
SchemaEngine::SchemaImportResolver::Loader chainLoader(std::shared_ptr<Chain> chain) {
    // The chain is captured by shared pointer, so it stays alive for as long as the resolver keeps
    // the loader, including on a worker thread.
    return [chain = std::move(chain)](const std::string& url) { return chain->loadSchemaData(url); };
}

// The set of the schema and everything it imports and includes; the schema alone when
// following them fails.
SchemaEngine::ResolvedSchemaSet importsOf(const XMLApiKit::XMLSchema& schema, const std::filesystem::path& folder,
                                          const std::shared_ptr<Chain>& chain) {
    // get() blocks until the resolver has an answer, which suits both callers because both run
    // this off the main thread; any exception from resolving or waiting falls back to the schema
    // with no imports.
    try {
        SchemaEngine::SchemaImportResolver resolver;
        return resolver.resolveImports(schema, folder, chainLoader(chain)).get();
    } catch (const std::exception&) {
        return SchemaEngine::ResolvedSchemaSet{schema, {}};
    }
}

// The std::map is walked in key order, so the entries arrive sorted.
XMLApiKit::StringDictionary dictionary(const std::map<std::string, std::string>& map) {
    return XMLApiKit::StringDictionary::fromEntries({map.begin(), map.end()});
}

} // namespace

// The providers are built in order: meta providers chosen by file type, then a DTD, then either a
// namespace set or the assigned schema. Every path ends in updateCompletion, either at once or
// when a background load returns.
void AppState::resolveSchemas(const std::shared_ptr<DocumentTab>& tab) {
    auto& document = *tab->document();
    const std::string& text = document.text();
    CompletionProviders providers;
    const std::string_view fileType = document.fileType().rawValue();
    if (fileType == "xsd") {
        // The prefix the text binds to the XSD namespace, or "xs" when it binds none; a document
        // that binds "xsd" to it gets proposals prefixed with "xsd".
        auto prefix = namespacePrefix(SchemaEngine::XSDMetaCompletionProvider::namespaceName, text);
        providers.push_back(std::make_shared<SchemaEngine::XSDMetaCompletionProvider>(prefix.value_or("xs")));
    }
    // Both the "xsl" and "xslt" file types get the XSLT meta provider.
    if (fileType == "xsl" || fileType == "xslt") {
        auto prefix = namespacePrefix(SchemaEngine::XSLMetaCompletionProvider::namespaceName, text);
        providers.push_back(std::make_shared<SchemaEngine::XSLMetaCompletionProvider>(prefix.value_or("xsl")));
    }
    // loadDTD yields nothing when a schema is assigned, so a DTD and an assigned schema never
    // serve together.
    if (auto dtd = loadDTD(*tab)) providers.push_back(std::make_shared<SchemaEngine::DTDCompletionProvider>(std::move(*dtd)));

    // Several namespaces with their locations: their set, not the assigned schema.
    if (auto pairs = schemaLocationPairs(text); pairs.size() >= 2)
        return loadNamespaceSet(tab, std::move(pairs), std::move(providers));
    // No assigned schema: completion comes from the meta and DTD providers alone, or is removed
    // when the list is empty.
    if (!document.assignedSchemaURL()) return updateCompletion(tab, std::move(providers));

    const Path schemaURL = *document.assignedSchemaURL();
    std::optional<XMLApiKit::XMLSchema> schema;
    try {
        // Read through the sandbox like any file the document names; a failure to read or parse is
        // reported against the document, and completion goes on without a schema provider.
        schema = XMLApiKit::XSDParser::parseData(sandbox_.readFile(schemaURL));
    } catch (const std::exception& error) {
        reportSchemaError("Failed to load schema \"" + Platform::lastPathComponent(schemaURL) + "\": " + error.what(),
                          document);
        return updateCompletion(tab, std::move(providers));
    }
    // A schema that imports or includes others is resolved in the background; the folder access
    // requested here is stopped when that load returns.
    if (!schema->imports.empty() || !schema->includes.empty()) {
        Path folder = schemaURL.parent_path();
        auto bookmarkID = requestSchemaFolderAccess(folder);
        return loadImportedSchemas(tab, std::move(*schema), std::move(folder), std::move(bookmarkID),
                                   std::move(providers));
    }
    // A self-contained schema is used at once, with no import resolution.
    providers.push_back(std::make_shared<SchemaEngine::XSDCompletionProvider>(std::move(*schema)));
    updateCompletion(tab, std::move(providers));
}

void AppState::loadImportedSchemas(const std::shared_ptr<DocumentTab>& tab, XMLApiKit::XMLSchema schema, Path folder,
                                   std::optional<std::string> bookmarkID, CompletionProviders providers) {
    // The worker captures the chain, the schema and the folder by value, and nothing of the tab.
    offMainThread<SchemaEngine::ResolvedSchemaSet>(
        [chain = schemaResolutionChain_, schema = std::move(schema), folder = std::move(folder)] {
            return importsOf(schema, folder, chain);
        },
        [state = QPointer<AppState>(this), tab, bookmarkID = std::move(bookmarkID),
         providers = std::move(providers)](SchemaEngine::ResolvedSchemaSet set) mutable {
            // The application state is gone, so the result is dropped.
            if (!state) return;
            providers.push_back(std::make_shared<SchemaEngine::XSDCompletionProvider>(std::move(set)));
            state->updateCompletion(tab, std::move(providers));
            // The access was started for this load only.
            if (bookmarkID) state->bookmarkManager_->stopAccessing(*bookmarkID);
        });
}

void AppState::loadNamespaceSet(const std::shared_ptr<DocumentTab>& tab, std::vector<SchemaLocationPair> pairs,
                                CompletionProviders providers) {
    // Relative schema locations resolve against the document's folder; an unsaved document has no
    // base.
    const auto& document = *tab->document();
    std::optional<Path> base;
    if (document.fileURL()) base = document.fileURL()->parent_path();
    resolveSchemaEntries(
        std::move(pairs), std::move(base),
        [state = QPointer<AppState>(this), tab, providers = std::move(providers)](std::vector<ResolvedSchemaEntry> entries) mutable {
            if (!state) return;
            // No location resolved and parsed, so whatever providers exist are installed without a
            // schema provider.
            if (entries.empty()) return state->updateCompletion(tab, std::move(providers));
            state->buildSchemaSet(std::move(entries), [state, tab, providers = std::move(providers)](
                                                          SchemaEngine::ResolvedSchemaSet set) mutable {
                if (!state) return;
                // The declarations as the text has them now, after the wait.
                auto declarations = dictionary(namespaceDeclarations(tab->document()->text()));
                providers.push_back(
                    std::make_shared<SchemaEngine::XSDCompletionProvider>(std::move(set), std::move(declarations)));
                state->updateCompletion(tab, std::move(providers));
            });
        });
}

// A DTD is used only when no schema is assigned, the text has a DOCTYPE system identifier and the
// document has a file whose folder it can be resolved against.
std::optional<XMLApiKit::DTDModel> AppState::loadDTD(const DocumentTab& tab) const {
    const auto& document = *tab.document();
    if (document.assignedSchemaURL()) return std::nullopt;
    auto systemID = doctypeSystemID(document.text());
    if (!systemID || !document.fileURL()) return std::nullopt;
    // Always a path beside the document, whatever the identifier looks like; read as
    // any file a document refers to, so that "../../x" reaches nothing the sandbox
    // keeps closed.
    Path url = document.fileURL()->parent_path() / *systemID;
    try {
        return XMLApiKit::DTDParser::parseData(sandbox_.readFile(url));
    } catch (const std::exception& error) {
        // A DTD that fails is only logged, unlike a failing assigned schema, which is reported
        // against the document.
        log("[XMLVimbo] Failed to parse DTD \"" + *systemID + "\": " + error.what());
        return std::nullopt;
    }
}

// An empty list removes completion from both the tab and its editor. Otherwise a new engine and
// coordinator replace the previous ones, owned by the tab and set as the editor's delegate.
void AppState::updateCompletion(const std::shared_ptr<DocumentTab>& tab, CompletionProviders providers) {
    if (providers.empty()) {
        tab->setCompletionCoordinator(nullptr);
        tab->editorState().setCompletionDelegate(nullptr);
        return;
    }
    auto engine = std::make_unique<SchemaEngine::CompletionEngine>(std::move(providers),
                                                                   SchemaEngine::CompletionEngine::standardTimeout);
    auto coordinator = std::make_shared<CompletionCoordinator>(std::move(engine));
    tab->setCompletionCoordinator(coordinator);
    tab->editorState().setCompletionDelegate(coordinator);
}

void AppState::resolveSchemaEntries(std::vector<SchemaLocationPair> pairs, std::optional<Path> baseURL,
                                    std::function<void(std::vector<ResolvedSchemaEntry>)> completion) {
    // Log lines are collected on the worker and written on the main thread, in the reply.
    struct Found {
        std::vector<ResolvedSchemaEntry> entries;
        std::vector<std::string> logLines;
    };
    offMainThread<Found>(
        [chain = schemaResolutionChain_, &sandbox = sandbox_, pairs = std::move(pairs), baseURL = std::move(baseURL)] {
            Found found;
            for (const auto& pair : pairs) {
                // Each pair is resolved against the base in turn; a pair whose schema fails to
                // parse is logged and left out, and the rest keep their order.
                auto result = chain->resolve(pair.location, baseURL);
                // Locations that resolve nowhere were reported when the schema was loaded.
                const auto* resolved = std::get_if<Chain::Resolved>(&result);
                if (!resolved) continue;
                try {
                    found.entries.push_back(
                        {pair.ns, XMLApiKit::XSDParser::parseData(sandbox.readFile(resolved->url)), resolved->url});
                } catch (const std::exception& error) {
                    found.logLines.push_back("[XMLVimbo] Failed to parse schema for " + pair.ns + ": " + error.what());
                }
            }
            return found;
        },
        [state = QPointer<AppState>(this), completion = std::move(completion)](Found found) {
            if (!state) return;
            for (const auto& line : found.logLines) state->log(line);
            // The entries keep the order of the pairs, minus those that were dropped.
            completion(std::move(found.entries));
        });
}

void AppState::buildSchemaSet(std::vector<ResolvedSchemaEntry> entries,
                              std::function<void(SchemaEngine::ResolvedSchemaSet)> completion) {
    offMainThread<SchemaEngine::ResolvedSchemaSet>(
        [chain = schemaResolutionChain_, entries = std::move(entries)] {
            // The first entry is the primary schema; entries is never empty here, because
            // loadNamespaceSet returns before calling this with none.
            const ResolvedSchemaEntry& primary = entries.front();
            SchemaEngine::ResolvedSchemaSet set{primary.schema, {}};
            // Every other entry becomes an imported schema under its namespace.
            for (std::size_t i = 1; i < entries.size(); ++i) {
                const auto& entry = entries[i];
                set.imported.push_back({entry.ns, entry.schema, entry.ns, Platform::fileURL(entry.url),
                                        Platform::lastPathComponent(entry.url)});
            }
            // Only the directly named entries are checked for duplicates. Example: with three
            // entries, others is 2, and a schema reached through the primary's imports whose id
            // matches either of those two is not added again.
            const std::size_t others = set.imported.size();
            auto reached = importsOf(primary.schema, primary.url.parent_path(), chain);
            for (auto& schema : reached.imported) {
                bool named = std::any_of(set.imported.begin(), set.imported.begin() + static_cast<std::ptrdiff_t>(others),
                                         [&](const auto& other) { return other.id == schema.id; });
                if (!named) set.imported.push_back(std::move(schema));
            }
            return set;
        },
        [state = QPointer<AppState>(this), completion = std::move(completion)](SchemaEngine::ResolvedSchemaSet set) {
            // The completion runs only while the application state still exists.
            if (state) completion(std::move(set));
        });
}

} // namespace App
