// Loading a newly parsed schema text, with the user's place kept.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "SchemaEngine/MultiSchemaTypeResolver.h"
#include "SchemaEngine/XSDTypeResolver.h"

#include <algorithm>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// The old top-level nodes give up what was built below them, so that the carry-over
// hands on only their own view state.
void unloadChildren(const std::vector<SchemaNodeRef>& nodes) {
    // Nodes whose children were never built are skipped. For the rest the flag is cleared as well
    // as the list, so both agree that nothing below the node is built.
    for (const auto& node : nodes) {
        if (!node->areChildrenLoaded()) continue;
        node->setChildrenLoaded(false);
        node->setChildren({});
    }
}

} // namespace

// Passes no imported groups, so loadModel leaves the groups from an earlier load in place rather
// than clearing them.
std::vector<std::string> ComposerState::load(const XMLSchema& schema, std::optional<XMLDocument> document,
                                             std::optional<XSDSchemaNode> schemaNode) {
    // A resolver over a schema set is primed again with the same imported schemas, so
    // references into them keep resolving while the imports are unchanged.
    return loadModel(schema, resolverReplacingPrimary(schema), std::nullopt, std::move(document), std::move(schemaNode));
}

// One multi-schema resolver is shared by the primary factory and by every imported group's
// factory. The groups are built before loadModel, which then replaces the current ones.
std::vector<std::string> ComposerState::load(const SchemaEngine::ResolvedSchemaSet& resolvedSchemaSet,
                                             std::optional<XMLDocument> document,
                                             std::optional<XSDSchemaNode> schemaNode) {
    auto resolver = std::make_shared<const SchemaEngine::MultiSchemaTypeResolver>(resolvedSchemaSet);
    auto groups = makeImportedDefinitionGroups(resolvedSchemaSet, resolver);
    return loadModel(resolvedSchemaSet.primary, std::move(resolver), std::move(groups), std::move(document),
                     std::move(schemaNode));
}

// Order matters here. The fresh definitions are built before the old ones are unloaded. The schema
// and resolver are installed before restoreViewState, because ensureChildrenLoaded does nothing
// while either is missing. Only the primary factory's warnings are returned.
std::vector<std::string> ComposerState::loadModel(const XMLSchema& schema,
                                                  std::shared_ptr<const SchemaEngine::TypeResolving> resolver,
                                                  std::optional<std::vector<ImportedDefinitionGroup>> importedGroups,
                                                  std::optional<XMLDocument> document,
                                                  std::optional<XSDSchemaNode> schemaNode) {
    SchemaNodeViewModelFactory factory(schema, resolver, schemaNode);
    auto fresh = factory.makeGlobalDefinitions(true);
    unloadChildren(globalDefinitions_);
    mergeGlobalDefinitions(std::move(fresh));
    if (importedGroups) setImportedDefinitionGroups(std::move(*importedGroups));
    setSchema(schema);
    setResolver(std::move(resolver));
    // Recorded before the document is moved into the state, so the model text is refreshed only
    // when this load came with a document.
    const bool readText = document.has_value();
    if (document) setSchemaDocument(std::move(document));
    if (schemaNode) setSchemaNode(std::move(schemaNode));
    if (readText) setModelText(sourceText_);
    // View state is restored first so that a pending navigation, which reveals and selects its own
    // target, overrides the restored root and selection.
    restoreViewState();
    applyPendingNavigation();
    setNeedsLayout(true);
    return factory.warnings();
}

// On a first load there is no old view state to carry over, so the fresh nodes are taken as they
// are.
void ComposerState::mergeGlobalDefinitions(std::vector<SchemaNodeRef> nodes) {
    if (globalDefinitions_.empty()) {
        setGlobalDefinitions(std::move(nodes));
        return;
    }
    setGlobalDefinitions(SchemaNodeViewModelFactory::carryOverViewState(globalDefinitions_, nodes));
}

// The active root is matched by state key, and becomes null if its key is gone. It then falls back
// to the first element definition, or else the first definition. Its children are built and
// expanded before the selection and editing nodes are re-found by key, so nodes inside that
// freshly built subtree can be matched. A node with no match becomes null.
void ComposerState::restoreViewState() {
    if (activeRootNode_) {
        const std::string key = activeRootNode_->stateKey();
        auto match = std::find_if(globalDefinitions_.begin(), globalDefinitions_.end(),
                                  [&key](const SchemaNodeRef& node) { return node->stateKey() == key; });
        setActiveRootNode(match == globalDefinitions_.end() ? nullptr : *match);
    }
    if (!activeRootNode_ && !globalDefinitions_.empty()) {
        auto element = std::find_if(globalDefinitions_.begin(), globalDefinitions_.end(),
                                    [](const SchemaNodeRef& node) { return node->kind() == SchemaNodeKind::element; });
        setActiveRootNode(element != globalDefinitions_.end() ? *element : globalDefinitions_.front());
    }
    if (activeRootNode_) {
        ensureChildrenLoaded(activeRootNode_);
        activeRootNode_->expand(defaultExpandDepth_, 0);
    }
    if (selectedNode_) setSelectedNode(findNode(selectedNode_->stateKey(), globalDefinitions_));
    if (inlineEditingNode_) setInlineEditingNode(findNode(inlineEditingNode_->stateKey(), globalDefinitions_));
    if (pendingInlineEditNode_)
        setPendingInlineEditNode(findNode(pendingInlineEditNode_->stateKey(), globalDefinitions_));
}

// The target is cleared before any lookup, so it is applied at most once, even when its root is no
// longer defined.
void ComposerState::applyPendingNavigation() {
    if (!pendingNavigationTarget_) return;
    const PendingNavigation target = *pendingNavigationTarget_;
    setPendingNavigationTarget(std::nullopt);
    auto root = findNode(target.rootDefinitionID, globalDefinitions_);
    if (!root) return;
    revealAndSelect(root);
    if (!target.childQualifiedID) return;
    // Searched only under the revealed root, after revealAndSelect has built its children. A
    // missing child leaves the root itself selected.
    if (auto child = findNode(*target.childQualifiedID, root->children())) setSelectedNode(child);
}

// Yields one group per imported schema, in the set's order. Every node in these groups is marked
// read-only.
std::vector<ComposerState::ImportedDefinitionGroup>
ComposerState::makeImportedDefinitionGroups(const SchemaEngine::ResolvedSchemaSet& set,
                                            const std::shared_ptr<const SchemaEngine::MultiSchemaTypeResolver>& resolver) {
    std::vector<ImportedDefinitionGroup> groups;
    for (const auto& imported : set.imported) {
        // Over the whole set, so that the imported schema's own references resolve;
        // without a schema node, since its elements belong to another text. Its
        // warnings are not the edited schema's concern.
        SchemaNodeViewModelFactory factory(imported.schema, resolver);
        auto definitions = factory.makeGlobalDefinitions(true);
        for (const auto& node : definitions) markReadOnly(node);
        groups.push_back({imported.id, imported.displayName, imported.namespaceName, imported.sourceURL,
                          std::move(definitions)});
    }
    return groups;
}

} // namespace XSDComposer
