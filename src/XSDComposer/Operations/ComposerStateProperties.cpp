// Property changes of the node inspectors and the action overlay, and the edits of a
// simple type's derivation: each writes one attribute or one child of the node's XML
// element as one undoable step. Values are trimmed; an empty value, or the one XML
// Schema implies, removes the attribute. What XML Schema forbids in that place is
// refused, the text unchanged, and editRefused says why.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Operations/SchemaShape.h"

#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>
#include <array>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

using SchemaShape::trimmedBlanks;

// The trimmed value; none for an absent or empty one, and for the value XML Schema
// implies when the attribute is missing.
std::optional<std::string> normalized(const std::optional<std::string>& value, std::string_view implied = {}) {
    // For example, normalized(" 1 ", "1") gives nullopt, while normalized("2", "1") gives "2". An
    // empty implied value means no value is implied.
    if (!value) return std::nullopt;
    std::string trimmed = trimmedBlanks(*value);
    if (trimmed.empty() || (!implied.empty() && trimmed == implied)) return std::nullopt;
    return trimmed;
}

// Whether the element's attribute already reads as the write would leave it; such a
// write is skipped, since a commit would still rewrite the layout of the text.
bool holdsValue(const XMLElement& element, std::string_view name, const std::optional<std::string>& value) {
    // An absent value holds only when the attribute is absent. A present value holds only when the
    // attribute has exactly that text.
    const std::string* current = element.attribute(name);
    return value ? current && *current == *value : current == nullptr;
}

// False maps to removing the attribute, which matches XML Schema's false default for mixed,
// abstract and nillable. True writes "true".
std::optional<std::string> flag(bool value) { return value ? std::optional<std::string>("true") : std::nullopt; }

// Any present value other than "0" or "1" counts as more than once, "2" and "unbounded" alike. An
// absent maximum does not count.
bool isUnbounded(const std::optional<std::string>& maximum) { return maximum && *maximum != "0" && *maximum != "1"; }

// The facets changeFacet accepts. Any other name is ignored without a refusal.
constexpr std::array<std::string_view, 10> facetNames{"pattern",      "minLength",    "maxLength",   "minInclusive",
                                                      "maxInclusive", "minExclusive", "maxExclusive", "totalDigits",
                                                      "fractionDigits", "whiteSpace"};

} // namespace

// ---- Occurrence ----

XMLElementRef ComposerState::occurrenceTarget(const SchemaNodeViewModel& node) const {
    // Element declarations and references go through their wrapper, compositors through
    // ownElement, and an any wildcard through its own element. Every other kind has no occurrence
    // target.
    if (const auto& element = node.wrapperElement()) return element->element();
    if (node.kind().isCompositor()) return const_cast<ComposerState*>(this)->ownElement(node);
    if (node.kind() == SchemaNodeKind::any) return node.wildcardElement();
    return nullptr;
}

std::optional<std::string> ComposerState::occurrenceProblem(const XMLElement& target,
                                                            const std::optional<std::string>& minOccurs,
                                                            const std::optional<std::string>& maxOccurs) const {
    // Both bounds absent means both at the implied 1, which every place allows.
    if (!minOccurs && !maxOccurs) return std::nullopt;
    const auto local = SchemaShape::localName(target.name());
    // The checks run in order, and the first one that matches supplies the message: global
    // element, content of a named group, all compositor, child of all.
    if (isTopLevel(target)) return std::string("A global element occurs as often as its references say; it takes no minOccurs or maxOccurs.");
    auto parent = parentElement(target);
    const auto parentLocal = parent ? SchemaShape::localName(parent->name()) : std::string_view();
    if (parentLocal == "group")
        return std::string("The content of a named group takes no minOccurs or maxOccurs; set them on its references.");
    // An all group may have maxOccurs of at most 1 and minOccurs of 0 or 1. For example, minOccurs
    // "0" with maxOccurs "unbounded" is refused.
    if (local == "all" && (isUnbounded(maxOccurs) || (minOccurs && *minOccurs != "0" && *minOccurs != "1")))
        return std::string("An all group occurs at most once.");
    if (parentLocal == "all" && isUnbounded(maxOccurs)) return std::string("An element in an all group occurs at most once.");
    return std::nullopt;
}

void ComposerState::writeOccurrence(const SchemaNodeRef& node, std::string_view actionName, bool writesMin,
                                    bool writesMax, std::optional<std::string> minOccurs,
                                    std::optional<std::string> maxOccurs) {
    if (!node || node->isReadOnly()) return;
    // "1" is the implied value for both bounds, so writing it removes the attribute.
    minOccurs = normalized(minOccurs, "1");
    maxOccurs = normalized(maxOccurs, "1");
    auto target = occurrenceTarget(*node);
    // Skips the write when every bound being written already reads so. For example,
    // changeMinOccurs("1") on an element without minOccurs returns here.
    if (target && (!writesMin || holdsValue(*target, "minOccurs", minOccurs)) &&
        (!writesMax || holdsValue(*target, "maxOccurs", maxOccurs)))
        return;
    if (target) {
        // The bounds the element ends up with decide what it may have.
        auto kept = [&target](std::string_view name) -> std::optional<std::string> {
            const std::string* value = target->attribute(name);
            return value ? std::optional<std::string>(*value) : std::nullopt;
        };
        // A bound that is not being written is taken from the element, so the check sees both
        // final bounds. For example, changeMinOccurs("0") on an all-group child that already has
        // maxOccurs "unbounded" is refused.
        if (auto problem = occurrenceProblem(*target, writesMin ? minOccurs : kept("minOccurs"),
                                             writesMax ? maxOccurs : kept("maxOccurs"))) {
            refuse(*problem);
            return;
        }
    }
    performUndoable(actionName, [&] {
        // A node without an occurrence target writes nothing inside the step.
        if (!target) return;
        if (writesMin) setAttributeValue(*target, "minOccurs", minOccurs);
        if (writesMax) setAttributeValue(*target, "maxOccurs", maxOccurs);
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

void ComposerState::changeOccurrence(const SchemaNodeRef& node, std::optional<std::string> minOccurs,
                                     std::optional<std::string> maxOccurs) {
    writeOccurrence(node, "Change Occurrence", true, true, std::move(minOccurs), std::move(maxOccurs));
}

void ComposerState::changeMinOccurs(const SchemaNodeRef& node, std::optional<std::string> value) {
    writeOccurrence(node, "Change Min Occurs", true, false, std::move(value), std::nullopt);
}

void ComposerState::changeMaxOccurs(const SchemaNodeRef& node, std::optional<std::string> value) {
    writeOccurrence(node, "Change Max Occurs", false, true, std::nullopt, std::move(value));
}

// ---- Wildcards and attribute use ----

void ComposerState::changeWildcardAttribute(const SchemaNodeRef& node, std::string_view actionName,
                                            std::string_view attribute, std::string_view impliedValue,
                                            std::optional<std::string> value) {
    if (!node || node->isReadOnly() || !node->wildcardElement()) return;
    const XMLElementRef wildcard = node->wildcardElement();
    // The implied values passed in are XML Schema's defaults, namespace "##any" and
    // processContents "strict", so choosing a default removes the attribute. Wildcard values are
    // never refused.
    value = normalized(value, impliedValue);
    if (holdsValue(*wildcard, attribute, value)) return;
    performUndoable(actionName, [&] {
        setAttributeValue(*wildcard, attribute, value);
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

void ComposerState::changeNamespace(const SchemaNodeRef& node, std::optional<std::string> value) {
    changeWildcardAttribute(node, "Change Namespace", "namespace", "##any", std::move(value));
}

void ComposerState::changeProcessContents(const SchemaNodeRef& node, std::optional<std::string> value) {
    changeWildcardAttribute(node, "Change Process Contents", "processContents", "strict", std::move(value));
}

void ComposerState::changeAttributeUse(const SchemaNodeRef& node, std::optional<std::string> value) {
    if (!node || node->isReadOnly() || !node->wrapperAttribute()) return;
    auto attribute = *node->wrapperAttribute();
    // "optional" is the implied use. The unchanged check comes first, so choosing optional on a
    // global attribute that has no use returns silently.
    value = normalized(value, "optional");
    if (holdsValue(*attribute.element(), "use", value)) return;
    // Only setting a use is refused on a global attribute; clearing it is always allowed.
    if (value && isTopLevel(*attribute.element())) {
        refuse("A global attribute takes no use; set it where the attribute is used.");
        return;
    }
    performUndoable("Change Attribute Use", [&] {
        attribute.setUse(value);
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

// ---- Value constraints, flags and derivation control ----

void ComposerState::changeValueConstraint(const SchemaNodeRef& node, std::string_view actionName,
                                          std::string_view attribute, std::optional<std::string> value) {
    if (!node || node->isReadOnly()) return;
    XMLElementRef declaration;
    if (node->kind() == SchemaNodeKind::element && node->wrapperElement()) declaration = node->wrapperElement()->element();
    if (node->kind() == SchemaNodeKind::attribute && node->wrapperAttribute())
        declaration = node->wrapperAttribute()->element();
    if (!declaration) return;
    // No implied value applies here, so only a blank entry removes the attribute.
    value = normalized(value);
    if (holdsValue(*declaration, attribute, value)) return;
    if (value) {
        // Any attribute other than "default" is paired with "default", since default and fixed
        // exclude each other.
        const std::string_view other = attribute == "default" ? "fixed" : "default";
        // This refusal covers element references only; the kind is checked before the ref
        // attribute.
        if (node->kind() == SchemaNodeKind::element && declaration->attribute("ref")) {
            refuse("An element reference takes its " + std::string(attribute) +
                   " value from the global element it refers to.");
            return;
        }
        if (declaration->attribute(other)) {
            refuse(describe(*node) + " has a " + std::string(other) + " value; a " + std::string(attribute) +
                   " value cannot stand beside it.");
            return;
        }
    }
    performUndoable(actionName, [&] {
        setAttributeValue(*declaration, attribute, value);
        commitDOMChanges();
    });
}

void ComposerState::changeDefaultValue(const SchemaNodeRef& node, std::optional<std::string> value) {
    changeValueConstraint(node, "Change Default Value", "default", std::move(value));
}

void ComposerState::changeFixedValue(const SchemaNodeRef& node, std::optional<std::string> value) {
    changeValueConstraint(node, "Change Fixed Value", "fixed", std::move(value));
}

void ComposerState::changeMixed(const SchemaNodeRef& node, bool value) {
    if (!node || node->isReadOnly() || !node->wrapperComplexType()) return;
    auto type = *node->wrapperComplexType();
    // Unchecking removes mixed, because flag(false) is no value.
    if (holdsValue(*type.element(), "mixed", flag(value))) return;
    performUndoable("Change Mixed", [&] {
        type.setMixed(value);
        commitDOMChanges();
    });
}

void ComposerState::changeAbstract(const SchemaNodeRef& node, bool value) {
    if (!node || node->isReadOnly() || !node->wrapperComplexType()) return;
    auto type = *node->wrapperComplexType();
    if (holdsValue(*type.element(), "abstract", flag(value))) return;
    // Only turning abstract on is limited to global types. Turning it off is always allowed.
    if (value && !isTopLevel(*type.element())) {
        refuse("Only a global complex type can be abstract.");
        return;
    }
    performUndoable("Change Abstract", [&] {
        type.setAbstract(value);
        commitDOMChanges();
    });
}

void ComposerState::changeNillable(const SchemaNodeRef& node, bool value) {
    if (!node || node->isReadOnly() || !node->wrapperElement()) return;
    auto element = *node->wrapperElement();
    if (holdsValue(*element.element(), "nillable", flag(value))) return;
    // ref() on the wrapper marks an element reference. Only setting nillable is refused for one.
    if (value && element.ref()) {
        refuse("An element reference is nillable when the global element it refers to is.");
        return;
    }
    performUndoable("Change Nillable", [&] {
        element.setNillable(value);
        commitDOMChanges();
    });
}

void ComposerState::changeElementDerivationControl(const SchemaNodeRef& node, std::string_view actionName,
                                                   std::string_view attribute, std::optional<std::string> value) {
    if (!node || node->isReadOnly() || !node->wrapperElement()) return;
    const XMLElementRef declaration = node->wrapperElement()->element();
    value = normalized(value);
    if (holdsValue(*declaration, attribute, value)) return;
    // The final check runs first, so a local reference asking for final gets the final message,
    // not the reference message.
    if (value && attribute == "final" && !isTopLevel(*declaration)) {
        refuse("Only a global element takes final.");
        return;
    }
    if (value && declaration->attribute("ref")) {
        refuse("An element reference takes its " + std::string(attribute) + " from the global element it refers to.");
        return;
    }
    performUndoable(actionName, [&] {
        setAttributeValue(*declaration, attribute, value);
        commitDOMChanges();
    });
}

void ComposerState::changeFinal(const SchemaNodeRef& node, std::optional<std::string> value) {
    changeElementDerivationControl(node, "Change Final", "final", std::move(value));
}

void ComposerState::changeBlock(const SchemaNodeRef& node, std::optional<std::string> value) {
    changeElementDerivationControl(node, "Change Block", "block", std::move(value));
}

// ---- Types and names ----

void ComposerState::changeDeclaredType(const SchemaNodeRef& node, const XMLElementRef& declaration,
                                       std::string_view type) {
    // A blank type removes the type attribute without any check. Otherwise the refusals run in
    // order: a reference, then an inline complex or simple type child, then an unusable qualified
    // name. For example, "xs:string" passes only if xs is declared on the schema element.
    const auto value = normalized(std::string(type));
    if (holdsValue(*declaration, "type", value)) return;
    if (value) {
        const std::string prefix = xsdPrefix();
        if (declaration->attribute("ref")) {
            refuse("A reference takes its type from the global declaration it refers to.");
            return;
        }
        if (SchemaShape::inlineComplexType(*declaration, prefix) || SchemaShape::inlineSimpleType(*declaration, prefix)) {
            refuse(describe(*node) + " has a type of its own written inside it; remove that type first.");
            return;
        }
        if (auto problem = qualifiedNameProblem(*value)) {
            refuse(*problem);
            return;
        }
    }
    performUndoable("Change Type", [&] {
        setAttributeValue(*declaration, "type", value);
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

void ComposerState::changeElementType(const SchemaNodeRef& node, std::string_view type) {
    if (!node || node->isReadOnly() || !node->wrapperElement()) return;
    changeDeclaredType(node, node->wrapperElement()->element(), type);
}

void ComposerState::changeAttributeType(const SchemaNodeRef& node, std::string_view type) {
    if (!node || node->isReadOnly() || !node->wrapperAttribute()) return;
    changeDeclaredType(node, node->wrapperAttribute()->element(), type);
}

void ComposerState::renameThroughWrapper(const XMLElementRef& element, SchemaNodeKind kind, std::string_view name) {
    const std::string trimmed = trimmedBlanks(name);
    // A blank name is ignored without a refusal.
    if (trimmed.empty()) return;
    if (element->attribute("ref")) {
        refuse("A reference shows the name of the definition it refers to; choose another definition instead.");
        return;
    }
    if (auto problem = globalNameProblem(*element, kind, trimmed)) {
        refuse(*problem);
        return;
    }
    // The renamed node stays selected, at its place: another node may have the name.
    std::optional<NodeLocation> place;
    // The location is taken before the write, because it must be found again by place in the tree
    // that the commit rebuilds.
    if (selectedNode_ && domElement(*selectedNode_) == element) place = locate(*selectedNode_);
    const bool renamed = performUndoable("Rename", [&] {
        element->attributes().set("name", trimmed);
        commitDOMChanges();
    });
    // The key passed to findNodeAt is the kind's raw value, a colon and the new name. Selection
    // moves only when performUndoable reports that the rename took place.
    if (renamed && place) setSelectedNode(findNodeAt(place, std::string(kind.rawValue()) + ":" + trimmed));
    setNeedsLayout(true);
}

void ComposerState::renameComplexType(const SchemaNodeRef& node, std::string_view name) {
    if (!node || node->isReadOnly() || !node->wrapperComplexType()) return;
    renameThroughWrapper(node->wrapperComplexType()->element(), SchemaNodeKind::complexType, name);
}

void ComposerState::renameSimpleType(const SchemaNodeRef& node, std::string_view name) {
    if (!node || node->isReadOnly() || !node->wrapperSimpleType()) return;
    renameThroughWrapper(node->wrapperSimpleType()->element(), SchemaNodeKind::simpleType, name);
}

void ComposerState::renameAttribute(const SchemaNodeRef& node, std::string_view name) {
    if (!node || node->isReadOnly() || !node->wrapperAttribute()) return;
    renameThroughWrapper(node->wrapperAttribute()->element(), SchemaNodeKind::attribute, name);
}

void ComposerState::changeDocumentation(const SchemaNodeRef& node, std::optional<std::string> text) {
    if (!node || node->isReadOnly()) return;
    // Uses trimmedWhiteSpace rather than trimmedBlanks, and text that trims to nothing clears the
    // documentation.
    if (text) {
        *text = SchemaShape::trimmedWhiteSpace(*text);
        if (text->empty()) text.reset();
    }
    auto write = [&](const auto& wrapper) {
        if (!wrapper) return;
        auto changed = *wrapper;
        performUndoable("Change Documentation", [&] {
            changed.setDocumentation(text);
            commitDOMChanges();
        });
    };
    // Only these six kinds take documentation. Compositors and wildcards are ignored silently, and
    // no unchanged check is made before the step.
    switch (node->kind().kind()) {
    case SchemaNodeKind::element: write(node->wrapperElement()); break;
    case SchemaNodeKind::complexType: write(node->wrapperComplexType()); break;
    case SchemaNodeKind::simpleType: write(node->wrapperSimpleType()); break;
    case SchemaNodeKind::group: write(node->wrapperGroup()); break;
    case SchemaNodeKind::attributeGroup: write(node->wrapperAttributeGroup()); break;
    case SchemaNodeKind::attribute: write(node->wrapperAttribute()); break;
    default: break;
    }
}

// ---- Simple types ----

XMLElementRef ComposerState::simpleTypeElement(const SchemaNodeViewModel& node) const {
    // Gate for every simple type edit below: it gives nullptr for a read-only node or one without
    // a simple type wrapper.
    if (node.isReadOnly() || !node.wrapperSimpleType()) return nullptr;
    return node.wrapperSimpleType()->element();
}

void ComposerState::changeSimpleTypeVariant(const SchemaNodeRef& node, SimpleTypeVariant variant) {
    if (!node || !simpleTypeElement(*node) || !schemaNode_) return;
    auto type = *node->wrapperSimpleType();
    const std::string prefix = xsdPrefix();
    // The derivation the type has now: its first restriction, list or union.
    std::string_view current;
    // The type's current derivation is taken from its first child named restriction, list or union
    // under the schema's XSD prefix.
    for (const auto& child : type.element()->childElements()) {
        for (std::string_view local : {"restriction", "list", "union"})
            if (child->name() == xsdName(prefix, local)) current = local;
        if (!current.empty()) break;
    }
    const std::string_view chosen = variant == SimpleTypeVariant::restriction ? "restriction"
                                    : variant == SimpleTypeVariant::list      ? "list"
                                                                              : "union";
    // The type is what was chosen already: its facets and members stay.
    if (current == chosen) return;
    // The new derivation starts from the XSD string type, as base, item type or sole member, so
    // the facets and members of the old derivation are not carried over.
    const std::string defaultType = xsdName(prefix, "string");
    performUndoable("Change Variant", [&] {
        switch (variant) {
        case SimpleTypeVariant::restriction: type.setVariant(XSDSimpleTypeNode::SimpleTypeVariant::restriction(defaultType)); break;
        case SimpleTypeVariant::list: type.setVariant(XSDSimpleTypeNode::SimpleTypeVariant::list(defaultType)); break;
        case SimpleTypeVariant::union_: type.setVariant(XSDSimpleTypeNode::SimpleTypeVariant::unionTypes({defaultType})); break;
        }
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

void ComposerState::changeMemberTypes(const SchemaNodeRef& node, const std::vector<std::string>& memberTypes) {
    if (!node || !simpleTypeElement(*node)) return;
    // Every name is checked before anything is written, so one unusable member refuses the whole
    // list. An empty list passes.
    for (const auto& member : memberTypes) {
        if (auto problem = qualifiedNameProblem(member)) {
            refuse(*problem);
            return;
        }
    }
    auto type = *node->wrapperSimpleType();
    performUndoable("Change Member Types", [&] {
        type.setUnionMemberTypes(memberTypes);
        commitDOMChanges();
    });
}

void ComposerState::changeItemType(const SchemaNodeRef& node, std::string_view itemType) {
    setNamedSimpleTypeReference(node, itemType, "Change Item Type", "list",
                                [](XMLApiKit::XSDSimpleTypeNode& type, const std::string& name) { type.setListItemType(name); });
}

void ComposerState::changeRestrictionBase(const SchemaNodeRef& node, std::string_view base) {
    setNamedSimpleTypeReference(
        node, base, "Change Base Type", "restriction",
        [](XMLApiKit::XSDSimpleTypeNode& type, const std::string& name) { type.setRestrictionBase(name); });
}

// Shared by changeItemType and changeRestrictionBase. A blank name is ignored and an unusable one
// is refused. Inside the step, inline simpleType children are removed only from the first child
// named after the variant, and then the callback writes the name.
void ComposerState::setNamedSimpleTypeReference(
    const SchemaNodeRef& node, std::string_view typeName, std::string_view stepName, std::string_view variant,
    const std::function<void(XMLApiKit::XSDSimpleTypeNode&, const std::string&)>& write) {
    if (!node || !simpleTypeElement(*node)) return;
    const std::string name = trimmedBlanks(typeName);
    if (name.empty()) return;
    if (auto problem = qualifiedNameProblem(name)) {
        refuse(*problem);
        return;
    }
    auto type = *node->wrapperSimpleType();
    const std::string prefix = xsdPrefix();
    performUndoable(stepName, [&] {
        // A named type takes the place of one written inside the list or restriction.
        if (auto holder = firstChildNamed(*type.element(), xsdName(prefix, variant)))
            removeChildrenNamed(*holder, {xsdName(prefix, "simpleType")});
        write(type, name);
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

void ComposerState::changeFacet(const SchemaNodeRef& node, std::string_view name, std::optional<std::string> value) {
    if (!node || !simpleTypeElement(*node)) return;
    // Unknown facet names return silently.
    if (std::find(facetNames.begin(), facetNames.end(), name) == facetNames.end()) return;
    value = normalized(value);
    auto type = *node->wrapperSimpleType();
    const std::string prefix = xsdPrefix();
    auto restriction = firstChildNamed(*type.element(), xsdName(prefix, "restriction"));
    if (!restriction) {
        refuse("Facets belong to a restriction; " + describe(*node) + " is a list or a union.");
        return;
    }
    if (name != "pattern") {
        // The facet already reads so: nothing to write.
        std::vector<XMLElementRef> facets;
        for (const auto& child : restriction->childElements())
            if (child->name() == xsdName(prefix, name)) facets.push_back(child);
        // Nothing is written when clearing a facet that has no elements, or when exactly one facet
        // element already has the value. For example, one maxLength of "10" with the value "10"
        // returns here, while two maxLength elements are rewritten.
        if (!value ? facets.empty() : facets.size() == 1 && holdsValue(*facets.front(), "value", value)) return;
    }
    performUndoable("Change " + std::string(name), [&] {
        // Pattern skips the unchanged check. It sets, removes or appends the first pattern. When
        // there is no pattern and no value, the step ends without commitDOMChanges.
        if (name == "pattern") {
            // The patterns of a restriction are alternatives: the inspector's one is the
            // first, and the others stay as they are.
            auto first = firstChildNamed(*restriction, xsdName(prefix, "pattern"));
            if (first && value)
                first->attributes().set("value", *value);
            else if (first)
                removeChildElement(*restriction, first.get());
            else if (value)
                restriction->children().push_back(
                    XMLNode::element(makeXSDElement(xsdName(prefix, "pattern"), StringDictionary{{"value", *value}})));
            else
                return;
        } else {
            type.setFacetValue(name, value);
        }
        commitDOMChanges();
    });
}

void ComposerState::changeEnumerations(const SchemaNodeRef& node, const std::vector<std::string>& values) {
    if (!node || !simpleTypeElement(*node)) return;
    auto type = *node->wrapperSimpleType();
    // Replaces the enumerations in one step. No check is made here that the type is a restriction,
    // and no check that the values changed.
    performUndoable("Change Enumerations", [&] {
        type.setEnumerations(values);
        commitDOMChanges();
    });
}

void ComposerState::changeEnumerationEntries(const SchemaNodeRef& node,
                                             const std::vector<XSDSimpleTypeNode::EnumerationEntry>& entries) {
    if (!node || !simpleTypeElement(*node)) return;
    auto type = *node->wrapperSimpleType();
    // Same as changeEnumerations, but each entry is written as an
    // XSDSimpleTypeNode::EnumerationEntry.
    performUndoable("Change Enumerations", [&] {
        type.setEnumerationEntries(entries);
        commitDOMChanges();
    });
}

} // namespace XSDComposer
