// New global definitions, and how a complex type derives from its base.
#include "XSDComposer/State/ComposerState.h"

#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// Returns what follows the first colon, or the whole name when there is none: "xs:sequence" gives
// "sequence", and "tns:Base" gives "Base", so names are matched whatever prefix they carry.
std::string_view localPart(std::string_view name) {
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Builds a schema element whose tag carries the given prefix, so new markup matches the prefix the
// document already uses for the schema namespace.
XMLElementRef makeElement(std::string_view prefix, std::string_view localName, StringDictionary attributes = {}) {
    return makeXSDElement(xsdName(prefix, localName), std::move(attributes));
}

// Wraps the element as a node and puts it after the parent's existing children, so repeated calls
// keep their calling order.
void appendChild(XMLElement& parent, XMLElementRef child) { parent.children().push_back(XMLNode::element(std::move(child))); }

XSDCompositorKind compositorKind(CompositorChoice choice) {
    switch (choice) {
    case CompositorChoice::sequence: return XSDCompositorKind::sequence;
    case CompositorChoice::choice: return XSDCompositorKind::choice;
    case CompositorChoice::all: return XSDCompositorKind::all;
    }
    // Reached only by a value outside the three listed choices; such a value falls back to a
    // sequence.
    return XSDCompositorKind::sequence;
}

// An empty content model maps to no compositor, and so does an absent choice; callers then add no
// sequence, choice or all.
std::optional<XSDCompositorKind> compositorKind(std::optional<ComplexTypeContent> content) {
    if (!content) return std::nullopt;
    switch (*content) {
    case ComplexTypeContent::sequence: return XSDCompositorKind::sequence;
    case ComplexTypeContent::choice: return XSDCompositorKind::choice;
    case ComplexTypeContent::all: return XSDCompositorKind::all;
    case ComplexTypeContent::empty: return std::nullopt;
    }
    return std::nullopt;
}

// Compares local names only, so callers must strip the prefix with localPart first.
bool isCompositorName(std::string_view local) { return local == "sequence" || local == "choice" || local == "all"; }
// These three are what restrictionContent treats as a type's attribute declarations; it copies
// them after the compositor.
bool isAttributeKindName(std::string_view local) {
    return local == "attribute" || local == "attributeGroup" || local == "anyAttribute";
}

// Trims spaces and tabs; line breaks stay.
std::string_view trimmedBlanks(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // For "  a b\t", first is 2 and the last non-blank is 4, so the substring starts at 2 with
    // length 3 and gives "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

// ---- Adding a global definition ----

void ComposerState::addGlobalDefinition(const NewDefinitionConfig& config) {
    // Without a parsed schema root there is nowhere to append the definition, so nothing happens
    // and no undo step is made.
    if (!schemaNode_) return;
    const std::string prefix = xsdPrefix();
    const std::string& name = config.name;
    const std::string xsdString = xsdName(prefix, "string");

    // The new definition's element, or none for a kind that is no global definition.
    auto build = [&]() -> XMLElementRef {
        switch (config.kind.kind()) {
        // Both the element and the attribute get the built-in string type, with the document's own
        // prefix on it.
        case SchemaNodeKind::element: return XSDElementNode::make(name, xsdString, prefix).element();
        case SchemaNodeKind::attribute: return XSDAttributeNode::make(name, xsdString, std::nullopt, prefix).element();
        case SchemaNodeKind::attributeGroup: return XSDAttributeGroupNode::make(name, prefix).element();
        case SchemaNodeKind::group: {
            auto group = XSDGroupNode::make(name, prefix);
            // A new group always holds one compositor, a sequence unless another was chosen.
            group.addCompositor(compositorKind(config.compositor.value_or(CompositorChoice::sequence)));
            return group.element();
        }
        case SchemaNodeKind::simpleType: {
            auto type = XSDSimpleTypeNode::make(name, prefix);
            // The chosen base, a sequence-free string by default, becomes the restriction's base,
            // the list's itemType, or is unused for a union, which takes the configured member
            // types text or string.
            const std::string base = xsdName(prefix, rawValue(config.simpleTypeBase.value_or(SimpleTypeBase::string)));
            switch (config.simpleTypeVariant.value_or(SimpleTypeVariant::restriction)) {
            case SimpleTypeVariant::restriction: appendChild(*type.element(), makeElement(prefix, "restriction", {{"base", base}})); break;
            case SimpleTypeVariant::list: appendChild(*type.element(), makeElement(prefix, "list", {{"itemType", base}})); break;
            case SimpleTypeVariant::union_:
                appendChild(*type.element(),
                            makeElement(prefix, "union", {{"memberTypes", config.unionMemberTypes.value_or(xsdString)}}));
                break;
            }
            return type.element();
        }
        case SchemaNodeKind::complexType: {
            auto type = XSDComplexTypeNode::make(name, prefix);
            XMLElement& typeElement = *type.element();
            // A given base name is used as written for every derived category; without one,
            // complex content derives from anyType and simple content from string.
            const std::string anyTypeBase = config.baseTypeName.value_or(xsdName(prefix, "anyType"));
            const std::string simpleBase = config.baseTypeName.value_or(xsdString);
            const auto content = compositorKind(config.complexTypeContent);
            switch (config.complexTypeCategory.value_or(ComplexTypeCategory::basic)) {
            case ComplexTypeCategory::basic:
                // A basic type with an empty content model gets no compositor and so stays empty.
                if (content) type.addCompositor(*content);
                break;
            case ComplexTypeCategory::complexContentExtension: {
                auto holder = makeElement(prefix, "complexContent");
                auto extension = makeElement(prefix, "extension", {{"base", anyTypeBase}});
                // The keyword of the content kind is used as the tag, so an extension gets an
                // empty sequence, choice or all of its own after the base's content.
                if (content) appendChild(*extension, makeElement(prefix, keywordText(*content)));
                appendChild(*holder, extension);
                appendChild(typeElement, holder);
                break;
            }
            case ComplexTypeCategory::complexContentRestriction: {
                auto holder = makeElement(prefix, "complexContent");
                auto restriction = makeElement(prefix, "restriction", {{"base", anyTypeBase}});
                // A restriction must restate the base's content, so the merged content of the base
                // chain is copied in; a base not defined in this schema yields nothing.
                for (auto& child : restrictionContent(anyTypeBase, prefix)) appendChild(*restriction, std::move(child));
                appendChild(*holder, restriction);
                appendChild(typeElement, holder);
                break;
            }
            case ComplexTypeCategory::simpleContentExtension:
            case ComplexTypeCategory::simpleContentRestriction: {
                const bool extension = config.complexTypeCategory == ComplexTypeCategory::simpleContentExtension;
                auto holder = makeElement(prefix, "simpleContent");
                appendChild(*holder, makeElement(prefix, extension ? "extension" : "restriction", {{"base", simpleBase}}));
                appendChild(typeElement, holder);
                break;
            }
            }
            return type.element();
        }
        // Kinds such as compositors or wildcards are no global definitions; build returns null and
        // the body below appends nothing.
        default: return nullptr;
        }
    };

    bool added = false;
    // The body runs inside one undo step; commitDOMChanges re-serialises and rebuilds
    // globalDefinitions_, so the lookup after it sees the new nodes.
    const bool ran = performUndoable("Add " + std::string(config.kind.displayName()), [&] {
        auto element = build();
        if (!element) return;
        appendChild(*schemaNode_->element(), std::move(element));
        added = true;
        commitDOMChanges();
    });
    // ran is false when the edit was refused as blocked, added is false when build gave no
    // element; either way nothing is selected.
    if (!ran || !added) return;

    // Of two definitions with the same kind and name, the new one is the later.
    const std::string key = std::string(config.kind.rawValue()) + ":" + name;
    auto found = std::find_if(globalDefinitions_.rbegin(), globalDefinitions_.rend(),
                              [&key](const SchemaNodeRef& node) { return node->stateKey() == key; });
    if (found == globalDefinitions_.rend()) return;
    const SchemaNodeRef node = *found;
    // The new definition becomes the diagram's root, loaded, selected and laid out afresh with the
    // pan reset, so it appears on its own.
    ensureChildrenLoaded(node);
    setActiveRootNode(node);
    setSelectedNode(node);
    setNeedsLayout(true);
    setNeedsResetPan(true);
}

// The effective content of a named base type of this schema, for a new restriction
// of it: the merged compositor of the base and its own bases, then what the bases
// bring besides, then the base's attribute declarations. Walked without recursion:
// the chain of bases is first collected (ending at a name met before, or one not
// defined here), then folded from its far end.
std::vector<XMLElementRef> ComposerState::restrictionContent(const std::string& baseName,
                                                             const std::string& prefix) const {
    // The first global complex type of each name, so that a long chain costs one
    // lookup a level.
    std::unordered_map<std::string_view, const SchemaNodeViewModel*> complexTypes;
    // try_emplace keeps the first type of each name, so a later duplicate never replaces it.
    for (const auto& node : globalDefinitions_)
        if (node->kind() == SchemaNodeKind::complexType) complexTypes.try_emplace(node->name(), node.get());

    std::vector<XMLElementRef> holders;
    std::set<std::string, std::less<>> visited;
    std::string name = baseName;
    while (true) {
        const std::string_view local = localPart(name);
        // A name met before ends the chain, so a type that derives from itself, directly or
        // through others, is walked once.
        if (visited.contains(local)) break;
        auto base = complexTypes.find(local);
        // A base not among this schema's complex types ends the chain; the content gathered so far
        // is returned.
        if (base == complexTypes.end() || !base->second->wrapperComplexType()) break;
        const XMLElementRef& typeElement = base->second->wrapperComplexType()->element();
        XMLElementRef holder;
        // The derivation element inside complexContent is tried first, then inside simpleContent;
        // extension wins over restriction within each.
        for (std::string_view contentName : {"complexContent", "simpleContent"}) {
            auto content = firstChildNamed(*typeElement, xsdName(prefix, contentName));
            if (!content) continue;
            holder = firstChildNamed(*content, xsdName(prefix, "extension"));
            if (!holder) holder = firstChildNamed(*content, xsdName(prefix, "restriction"));
            if (holder) break;
        }
        const bool derived = holder != nullptr;
        // A type with no derivation holds its compositor and attributes directly, so the type
        // element itself is read, and the chain ends here because it names no base.
        if (!holder) holder = typeElement;
        visited.emplace(local);
        holders.push_back(holder);
        // An empty or missing base attribute also ends the chain.
        const std::string* next = derived ? holder->attribute("base") : nullptr;
        if (!next || next->empty()) break;
        name = *next;
    }

    std::vector<XMLElementRef> inherited; // new elements, the document's left untouched
    // Folds from the last holder collected, the root of the chain, toward the named base, so each
    // level merges over everything beneath it.
    for (auto holder = holders.rbegin(); holder != holders.rend(); ++holder) {
        XMLElementRef ownCompositor;
        std::vector<XMLElementRef> ownAttributes;
        for (const auto& child : (*holder)->childElements()) {
            const std::string_view local = localPart(child->name());
            // Only the first compositor of a level counts; its attribute declarations are all kept
            // in document order.
            if (isCompositorName(local) && !ownCompositor) ownCompositor = child;
            if (isAttributeKindName(local)) ownAttributes.push_back(child);
        }
        XMLElementRef inheritedCompositor;
        std::vector<XMLElementRef> inheritedRest;
        // The elements moved out here are copies made earlier in this loop, so moving them leaves
        // the document unchanged.
        for (auto& element : inherited) {
            if (isCompositorName(localPart(element->name()))) {
                if (!inheritedCompositor) inheritedCompositor = std::move(element);
            } else {
                inheritedRest.push_back(std::move(element));
            }
        }
        XMLElementRef merged;
        // With base A holding sequence(a) and B extending A with sequence(b), B's merged
        // compositor is sequence(a, b): the inherited children go in front of B's own.
        if (ownCompositor) {
            merged = ownCompositor->deepCopy();
            if (inheritedCompositor) {
                auto& children = merged->children();
                auto base = std::move(inheritedCompositor->children());
                children.insert(children.begin(), std::make_move_iterator(base.begin()), std::make_move_iterator(base.end()));
            }
        } else {
            // A level without its own compositor passes the inherited one on unchanged, possibly
            // null when no level has one.
            merged = std::move(inheritedCompositor);
        }
        std::vector<XMLElementRef> result;
        if (merged) result.push_back(std::move(merged));
        // Attributes from levels further down come before this level's own, so the base's
        // attributes end the list.
        for (auto& element : inheritedRest) result.push_back(std::move(element));
        for (const auto& attribute : ownAttributes) result.push_back(attribute->deepCopy());
        inherited = std::move(result);
    }
    return inherited;
}

// ---- Derivation of a complex type ----

void ComposerState::changeComplexTypeBase(const SchemaNodeRef& node, std::string_view baseType) {
    // Only complex types on editable nodes can take a new base.
    if (node->isReadOnly() || !node->wrapperComplexType()) return;
    const std::string base(trimmedBlanks(baseType));
    // The base is trimmed of spaces and tabs, and a blank one is refused; a type without
    // complexContent or simpleContent has no derivation to rebase, so it is refused too.
    if (base.empty() || !node->wrapperComplexType()->contentKind()) return;
    auto type = *node->wrapperComplexType();
    if (!performUndoable("Change Base Type", [&] {
            type.setBaseType(base);
            commitDOMChanges();
        }))
        return;
    setNeedsLayout(true);
}

void ComposerState::changeComplexTypeDerivation(ComplexTypeDerivationKind kind, const SchemaNodeRef& node) {
    if (node->isReadOnly() || !node->wrapperComplexType()) return;
    auto type = *node->wrapperComplexType();
    const auto wanted = kind == ComplexTypeDerivationKind::extension_ ? XSDComplexTypeNode::DerivationKind::extension
                                                                     : XSDComplexTypeNode::DerivationKind::restriction;
    // Choosing the kind the type already has makes no undo step.
    if (type.derivationKind() == wanted) return;
    // The current base is kept across the change; with none, an empty string is passed.
    const std::string base = type.baseType().value_or("");
    if (!performUndoable("Change Derivation", [&] {
            type.setDerivation(wanted, base);
            commitDOMChanges();
        }))
        return;
    setNeedsLayout(true);
}

void ComposerState::changeContentModel(const SchemaNodeRef& node, ComplexTypeCategory category,
                                       const std::string& baseType) {
    // Refused for read-only nodes, non-types and when no schema is loaded, before any undo step
    // starts.
    if (node->isReadOnly() || !node->wrapperComplexType() || !schemaNode_) return;
    const std::string prefix = xsdPrefix();
    const XMLElementRef typeElement = node->wrapperComplexType()->element();
    if (!performUndoable("Change Content Model", [&] {
            // Every child of the type goes, attributes included; the basic category leaves the
            // type with no content at all.
            typeElement->children().clear();
            std::vector<XMLElementRef> restricted;
            // Only a complex-content restriction restates its base's content; the other categories
            // get an empty extension or restriction element.
            if (category == ComplexTypeCategory::complexContentRestriction)
                restricted = restrictionContent(baseType, prefix);
            auto derive = [&](std::string_view content, std::string_view derivation) {
                auto holder = makeElement(prefix, content);
                auto derived = makeElement(prefix, derivation, {{"base", baseType}});
                for (auto& child : restricted) appendChild(*derived, std::move(child));
                appendChild(*holder, derived);
                appendChild(*typeElement, holder);
            };
            switch (category) {
            case ComplexTypeCategory::basic: break;
            case ComplexTypeCategory::complexContentExtension: derive("complexContent", "extension"); break;
            case ComplexTypeCategory::complexContentRestriction: derive("complexContent", "restriction"); break;
            case ComplexTypeCategory::simpleContentExtension: derive("simpleContent", "extension"); break;
            case ComplexTypeCategory::simpleContentRestriction: derive("simpleContent", "restriction"); break;
            }
            commitDOMChanges();
        }))
        return;
    setNeedsLayout(true);
}

std::optional<ComposerState::ComplexTypeDerivationInfo>
ComposerState::complexTypeDerivationInfo(const SchemaNodeViewModel& node) const {
    const auto& type = node.wrapperComplexType();
    // Types without a derivation, or nodes that are no complex type, yield no info.
    if (!type) return std::nullopt;
    const auto content = type->contentKind();
    const auto derivation = type->derivationKind();
    if (!content || !derivation) return std::nullopt;
    return ComplexTypeDerivationInfo{
        *content == XSDComplexTypeNode::ContentKind::complexContent ? ComplexTypeDerivationInfo::ContentKind::complexContent
                                                                    : ComplexTypeDerivationInfo::ContentKind::simpleContent,
        *derivation == XSDComplexTypeNode::DerivationKind::extension ? ComplexTypeDerivationKind::extension_
                                                                     : ComplexTypeDerivationKind::restriction,
        type->baseType()};
}

ComplexTypeCategory ComposerState::complexTypeCategory(const SchemaNodeViewModel& node) const {
    auto info = complexTypeDerivationInfo(node);
    // No derivation info means the type is basic, which is also what non-types report.
    if (!info) return ComplexTypeCategory::basic;
    const bool extension = info->derivationKind == ComplexTypeDerivationKind::extension_;
    if (info->contentKind == ComplexTypeDerivationInfo::ContentKind::complexContent)
        return extension ? ComplexTypeCategory::complexContentExtension : ComplexTypeCategory::complexContentRestriction;
    return extension ? ComplexTypeCategory::simpleContentExtension : ComplexTypeCategory::simpleContentRestriction;
}

} // namespace XSDComposer
