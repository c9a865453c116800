// Removing a node of the diagram, or a global definition from the definitions list.
// A node is taken out through its own XML element (a reference's referencing element,
// a wildcard's element), never one found by name, so that nothing else of the same
// name goes with it.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Operations/SchemaShape.h"

#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>

namespace XSDComposer {

using namespace XMLApiKit;

// Matches by id against the top-level list only, so a nested node never counts.
bool ComposerState::isGlobalDefinition(const SchemaNodeViewModel& node) const {
    return std::any_of(globalDefinitions_.begin(), globalDefinitions_.end(),
                       [&node](const SchemaNodeRef& definition) { return definition->id() == node.id(); });
}

// Clears the selection, the action overlay and both inline-editing holders when they hold the
// node. The active root is not among them, since removeNode never removes a global.
void ComposerState::clearTransientState(const SchemaNodeViewModel& node) {
    auto clear = [&node](const SchemaNodeRef& held) { return held && held->id() == node.id(); };
    if (clear(selectedNode_)) setSelectedNode(nullptr);
    if (clear(actionOverlayNode_)) setActionOverlayNode(nullptr);
    if (clear(inlineEditingNode_)) setInlineEditingNode(nullptr);
    if (clear(pendingInlineEditNode_)) setPendingInlineEditNode(nullptr);
}

std::optional<std::string> ComposerState::removalProblem(const XMLElement& element, const XMLElement& parent) const {
    // A child of the schema element is a global, which removeGlobalDefinition handles; refusing
    // here keeps removeNode to nested nodes.
    if (schemaNode_ && &parent == schemaNode_->element().get())
        return std::string("A global definition is removed from the definitions list.");
    const auto local = SchemaShape::localName(element.name());
    const bool isModelGroup = local == "sequence" || local == "choice" || local == "all";
    // For example, the sequence inside a group named g is refused, as removing it would leave the
    // named group without content.
    if (isModelGroup && SchemaShape::hasLocalName(parent, "group") && parent.attribute("name"))
        return "The group " + *parent.attribute("name") + " needs its " + std::string(local) +
               "; a named group cannot be empty.";
    return std::nullopt;
}

void ComposerState::removeNode(SchemaNodeRef node) {
    if (!node || node->isReadOnly()) return;
    const SchemaNodeRef parent = node->parent();
    if (!parent) return;
    // The node's own XML element is removed, so a reference goes without its definition.
    const XMLElementRef element = ownElement(*node);
    const XMLElementRef container = element ? parentElement(*element) : nullptr;
    if (!container) {
        refuse("The composer cannot find " + describe(*node) + " in the schema text.");
        return;
    }
    if (auto problem = removalProblem(*element, *container)) {
        refuse(*problem);
        return;
    }
    if (refuseWhenBlocked()) return;
    // Transient holders are cleared before the removal, so none still points at the node once the
    // tree is rebuilt.
    clearTransientState(*node);
    performUndoable("Remove " + std::string(node->kind().displayName()), [&] {
        removeChildElement(*container, element.get());
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

void ComposerState::removeGlobalDefinition(SchemaNodeRef node) {
    if (!node || !schemaNode_) return;
    const XMLElementRef element = domElement(*node);
    // Returns silently unless the node is both in the definitions list and written directly under
    // the schema element.
    if (!element || !isGlobalDefinition(*node) || !isTopLevel(*element)) return;
    if (refuseWhenBlocked()) return;
    auto clear = [&node](const SchemaNodeRef& held) { return held && held->id() == node->id(); };
    if (clear(selectedNode_)) setSelectedNode(nullptr);
    if (clear(actionOverlayNode_)) setActionOverlayNode(nullptr);
    // Unlike in removeNode, the active root may be the removed global, so it is cleared too.
    if (clear(activeRootNode_)) setActiveRootNode(nullptr);
    performUndoable("Remove " + std::string(node->kind().displayName()), [&] {
        schemaNode_->removeChild(element);
        commitDOMChanges();
    });
    // A new root is chosen only when none is left: the first global element, or else the first
    // definition of any kind.
    if (!activeRootNode_ && !globalDefinitions_.empty()) {
        auto firstElement = std::find_if(globalDefinitions_.begin(), globalDefinitions_.end(),
                                         [](const SchemaNodeRef& definition) {
                                             return definition->kind() == SchemaNodeKind::element;
                                         });
        setActiveRootNode(firstElement != globalDefinitions_.end() ? *firstElement : globalDefinitions_.front());
        ensureChildrenLoaded(activeRootNode_);
    }
    setNeedsLayout(true);
}

} // namespace XSDComposer
