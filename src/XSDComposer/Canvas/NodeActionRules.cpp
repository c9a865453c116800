/*
 * Decides which edits the overlay offers by reading the node's flags and, where a wrapper holds
 * one, its XML element through SchemaShape look-ups that each get the element's xsdPrefix. Offered
 * child kinds are built from two pieces in a fixed order: the model groups sequence, choice and
 * all, then attribute uses. A wildcard is offered only while the holder has none. Where a node has
 * no wrapper, its current child list stands in for the XML. The name check isValidXMLName is
 * implemented here as well.
 */
#include "XSDComposer/Canvas/NodeActionRules.h"

#include "XSDComposer/Operations/SchemaShape.h"

#include "Platform/UTF8.h"
#include "Platform/Unicode.h"
#include "XMLApiKit/XMLName.h"
#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>

namespace XSDComposer {

using namespace XMLApiKit;
using Category = Platform::Unicode::GeneralCategory;

namespace {

// Letters (all L categories) and marks (all M categories) are the characters a name may use
// besides digits and the punctuation allowed in isValidXMLName.
bool isLetterOrMark(char32_t c) {
    switch (Platform::Unicode::generalCategory(c)) {
    case Category::Lu:
    case Category::Ll:
    case Category::Lt:
    case Category::Lm:
    case Category::Lo:
    case Category::Mn:
    case Category::Mc:
    case Category::Me: return true;
    default: return false;
    }
}

// Checks the node's current children against a kind predicate; a node with no children gives
// false.
bool hasChildOfKind(const SchemaNodeViewModel& node, bool (*test)(SchemaNodeKind)) {
    const auto& children = node.children();
    return std::any_of(children.begin(), children.end(), [test](const SchemaNodeRef& child) { return test(child->kind()); });
}

bool isAnyAttributeKind(SchemaNodeKind kind) { return kind == SchemaNodeKind::anyAttribute; }
bool isCompositorKind(SchemaNodeKind kind) { return kind.isCompositor(); }

// What an attribute container takes: attribute uses, and a wildcard while it has none.
void appendAttributeKinds(std::vector<ChildKind>& kinds, bool hasWildcard) {
    kinds.push_back(ChildKind::attribute);
    kinds.push_back(ChildKind::attributeGroupRef);
    // A holder takes at most one anyAttribute, so the wildcard is offered only while none is
    // present.
    if (!hasWildcard) kinds.push_back(ChildKind::anyAttribute);
}

void appendModelKinds(std::vector<ChildKind>& kinds) {
    kinds.push_back(ChildKind::sequence);
    kinds.push_back(ChildKind::choice);
    kinds.push_back(ChildKind::all);
}

// A complex type's element, as its XML stands: a model group while it has none and
// its content is not simple, then the attribute kinds its holder takes.
std::vector<ChildKind> complexTypeKinds(const XMLElementRef& type) {
    const std::string prefix = xsdPrefix(*type);
    const auto holder = SchemaShape::contentHolder(type, prefix);
    // Without a content holder there is nowhere to put anything, so not even attributes are
    // offered.
    if (!holder) return {};
    std::vector<ChildKind> kinds;
    // Model kinds come only when canTakeModelGroup allows them. The wildcard test then reads the
    // holder, which need not be the type element itself.
    if (SchemaShape::canTakeModelGroup(type, prefix)) appendModelKinds(kinds);
    appendAttributeKinds(kinds, SchemaShape::anyAttribute(*holder, prefix) != nullptr);
    return kinds;
}

std::vector<ChildKind> elementKinds(const SchemaNodeViewModel& node) {
    const auto& wrapper = node.wrapperElement();
    // A reference node, or one without a wrapper element, has no declaration of its own to add to.
    if (!wrapper || node.isReference()) return {};
    const XMLElement& declaration = *wrapper->element();
    // A reference takes its content from its global, and a typed element from its
    // type: neither has content of its own to add to.
    if (declaration.attribute("ref") || declaration.attribute("type")) return {};
    const std::string prefix = xsdPrefix(declaration);
    // An inline complex type decides by its own content, and an inline simple type takes nothing.
    // An element with neither gets every model kind and every attribute kind, wildcard included,
    // since it has no wildcard.
    if (auto type = SchemaShape::inlineComplexType(declaration, prefix)) return complexTypeKinds(type);
    if (SchemaShape::inlineSimpleType(declaration, prefix)) return {};
    std::vector<ChildKind> kinds;
    appendModelKinds(kinds);
    appendAttributeKinds(kinds, false);
    return kinds;
}

// A compositor whose parent is a named group (its definition, or a reference showing
// it) is that group's whole content.
bool isGroupContent(const SchemaNodeViewModel& node) {
    auto parent = node.parent();
    return node.kind().isCompositor() && parent && parent->kind() == SchemaNodeKind::group;
}

} // namespace

bool isValidXMLName(std::string_view name) {
    // Three filters in turn: valid UTF-8, the XML Name test, then the stricter character loop. For
    // example "a1" passes, "1a" fails on its first character, and "a:b" fails in the loop because
    // ':' is not a decimal digit.
    if (name.empty() || !Platform::UTF8::isValid(name) || !XMLName::isName(name)) return false;
    std::size_t index = 0;
    // next() decodes one code point and advances index past its bytes.
    const char32_t first = Platform::UTF8::next(name, index);
    if (first != U'_' && !isLetterOrMark(first)) return false;
    while (index < name.size()) {
        const char32_t c = Platform::UTF8::next(name, index);
        if (c == U'-' || c == U'_' || c == U'.' || isLetterOrMark(c)) continue;
        // Apart from letters, marks and "-", "_", ".", only decimal digits (Nd) may follow the
        // first character.
        if (Platform::Unicode::generalCategory(c) != Category::Nd) return false;
    }
    return true;
}

std::vector<ChildKind> NodeActionRules::allowedChildKinds(const SchemaNodeViewModel& node) {
    // Read-only and circular nodes get no kinds, whatever their kind.
    if (node.isReadOnly() || node.isCircularReference()) return {};
    std::vector<ChildKind> kinds;
    switch (node.kind().kind()) {
    case SchemaNodeKind::element: return elementKinds(node);
    case SchemaNodeKind::complexType:
        // With a wrapper complex type the XML decides. Otherwise the children do: model kinds only
        // while there is no compositor child, and the wildcard only while there is no anyAttribute
        // child.
        if (const auto& wrapper = node.wrapperComplexType()) return complexTypeKinds(wrapper->element());
        if (!hasChildOfKind(node, isCompositorKind)) appendModelKinds(kinds);
        appendAttributeKinds(kinds, hasChildOfKind(node, isAnyAttributeKind));
        return kinds;
    case SchemaNodeKind::sequence:
    case SchemaNodeKind::choice:
        return {ChildKind::element, ChildKind::sequence, ChildKind::choice, ChildKind::any, ChildKind::groupRef};
    // An all group holds only element particles.
    case SchemaNodeKind::all: return {ChildKind::element};
    case SchemaNodeKind::attributeGroup: {
        const auto& wrapper = node.wrapperAttributeGroup();
        // The wrapper's XML is checked for an anyAttribute when it exists; otherwise the children
        // are checked.
        const bool hasWildcard = wrapper ? SchemaShape::anyAttribute(*wrapper->element(), xsdPrefix(*wrapper->element())) != nullptr
                                         : hasChildOfKind(node, isAnyAttributeKind);
        appendAttributeKinds(kinds, hasWildcard);
        return kinds;
    }
    case SchemaNodeKind::simpleType:
    case SchemaNodeKind::group:
    case SchemaNodeKind::attribute:
    case SchemaNodeKind::any:
    case SchemaNodeKind::anyAttribute: return {};
    }
    // Reached only for a kind value that none of the cases above name.
    return {};
}

bool NodeActionRules::canEditOccurrence(const SchemaNodeViewModel& node) {
    if (node.isReadOnly() || !node.parent()) return false;
    // A wrapper element with a parent means a local declaration or reference, and either takes an
    // occurrence.
    if (node.wrapperElement()) return true;
    if (node.kind().isCompositor()) return node.compositorElement() != nullptr && !isGroupContent(node);
    // An element wildcard qualifies only when its XML element is known.
    if (node.kind() == SchemaNodeKind::any) return node.wildcardElement() != nullptr;
    return false;
}

bool NodeActionRules::canConvertToGlobal(const SchemaNodeViewModel& node) {
    if (node.isReadOnly() || node.isCircularReference() || !node.parent()) return false;
    XMLElementRef declaration;
    if (node.kind() == SchemaNodeKind::element && node.wrapperElement()) declaration = node.wrapperElement()->element();
    if (node.kind() == SchemaNodeKind::attribute && node.wrapperAttribute())
        declaration = node.wrapperAttribute()->element();
    // For example a declaration with name="a" qualifies, while one with ref="a" does not, even if
    // it also has a name.
    return declaration && declaration->attribute("name") && !declaration->attribute("ref");
}

bool NodeActionRules::canRemoveNode(const SchemaNodeViewModel& node) {
    // A root has no parent, so it is never removable.
    return node.parent() && !node.isReadOnly() && !node.isCircularReference() && !isGroupContent(node);
}

} // namespace XSDComposer
