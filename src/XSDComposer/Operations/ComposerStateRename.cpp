// Renaming a node from the canvas's inline editor: the name attribute of the node's
// declaration or definition, then the active root and the selection found again
// under the new name.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Operations/SchemaShape.h"

#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>
#include <array>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// The local names of the top-level definitions that share one symbol space with a
// definition of the kind: element declarations, type definitions (complex and simple
// alike), model groups, attribute groups, attribute declarations.
std::vector<std::string_view> symbolSpace(SchemaNodeKind kind) {
    switch (kind.kind()) {
    case SchemaNodeKind::complexType:
    case SchemaNodeKind::simpleType: return {"complexType", "simpleType"};
    default: return {kind.rawValue()};
    }
}

std::string_view symbolSpaceLabel(SchemaNodeKind kind) {
    switch (kind.kind()) {
    case SchemaNodeKind::complexType:
    case SchemaNodeKind::simpleType: return "type";
    case SchemaNodeKind::group: return "group";
    case SchemaNodeKind::attributeGroup: return "attribute group";
    case SchemaNodeKind::attribute: return "attribute";
    default: return "element";
    }
}

} // namespace

XMLElementRef ComposerState::nameCarrierElement(const SchemaNodeViewModel& node) const {
    // A reference shows its definition's name; its wrappers may lead to that
    // definition, whose name is not this node's to change.
    if (node.isReference()) return nullptr;
    auto of = [](const auto& wrapper) -> XMLElementRef { return wrapper ? wrapper->element() : nullptr; };
    switch (node.kind().kind()) {
    case SchemaNodeKind::element: return of(node.wrapperElement());
    case SchemaNodeKind::complexType: return of(node.wrapperComplexType());
    case SchemaNodeKind::simpleType: return of(node.wrapperSimpleType());
    case SchemaNodeKind::group: return of(node.wrapperGroup());
    case SchemaNodeKind::attributeGroup: return of(node.wrapperAttributeGroup());
    case SchemaNodeKind::attribute: return of(node.wrapperAttribute());
    default: return nullptr;
    }
}

std::optional<std::string> ComposerState::globalNameProblem(const XMLElement& element, SchemaNodeKind kind,
                                                            std::string_view name) const {
    if (!SchemaShape::isComponentName(name)) return "“" + std::string(name) + "” is not a valid XML name.";
    if (!schemaNode_ || !isTopLevel(element)) return std::nullopt;
    const std::string wanted = SchemaShape::trimmedWhiteSpace(name);
    const auto space = symbolSpace(kind);
    for (const auto& other : schemaNode_->element()->childElements()) {
        if (other.get() == &element) continue;
        const auto local = SchemaShape::localName(other->name());
        if (std::find(space.begin(), space.end(), local) == space.end()) continue;
        const std::string* otherName = other->attribute("name");
        if (otherName && SchemaShape::trimmedWhiteSpace(*otherName) == wanted)
            return "A global " + std::string(symbolSpaceLabel(kind)) + " named “" + wanted + "” exists already.";
    }
    return std::nullopt;
}

void ComposerState::renameNode(const SchemaNodeRef& node, std::string_view name) {
    if (!node || node->isReadOnly()) return;
    auto carrier = nameCarrierElement(*node);
    if (node->isReference() || (carrier && carrier->attribute("ref"))) {
        refuse("A reference shows the name of the definition it refers to; choose another definition instead.");
        return;
    }
    if (!carrier) {
        // A compositor or wildcard has no name in the schema: only the diagram shows it.
        node->setName(std::string(name));
        setNeedsLayout(true);
        return;
    }
    if (auto problem = globalNameProblem(*carrier, node->kind(), name)) {
        refuse(*problem);
        return;
    }
    const std::string key = std::string(node->kind().rawValue()) + ":" + std::string(name);
    const bool wasRoot = activeRootNode_ && activeRootNode_->id() == node->id();
    const bool wasSelected = selectedNode_ && selectedNode_->id() == node->id();
    if (!performUndoable("Rename", [&] {
            carrier->attributes().set("name", std::string(name));
            commitDOMChanges();
        }))
        return;
    if (wasRoot) {
        auto root = std::find_if(globalDefinitions_.begin(), globalDefinitions_.end(),
                                 [&key](const SchemaNodeRef& definition) { return definition->stateKey() == key; });
        setActiveRootNode(root == globalDefinitions_.end() ? nullptr : *root);
        if (activeRootNode_) ensureChildrenLoaded(activeRootNode_);
    }
    if (wasSelected) setSelectedNode(findNode(key, globalDefinitions_));
    setNeedsLayout(true);
}

} // namespace XSDComposer
