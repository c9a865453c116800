// Edit operations of the action overlay and the canvas: adding children, converting a
// local declaration to a global one, reference placeholders and reordering. Each runs
// as one undoable step (performUndoable) that changes the XML tree and commits it;
// afterwards the nodes are new, and the operation finds the one it needs again by its
// location. What XML Schema does not allow in a place is refused before anything is
// written, and editRefused says why.
#include "XSDComposer/State/ComposerState.h"

#include "XSDComposer/Operations/SchemaShape.h"

#include "Platform/UUID.h"
#include "XMLApiKit/XSDNodeSupport.h"

#include <algorithm>
#include <map>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// Local names whose elements count as particles in reorderChildren, so they fall into one
// "particle" sort and may trade places there; "group" here is a model group reference.
bool isParticleName(std::string_view local) {
    return local == "element" || local == "group" || local == "sequence" || local == "choice" || local == "all" ||
           local == "any";
}

// Attribute declarations and attribute group references share the "attribute" sort in
// reorderChildren; anyAttribute is not listed, so it keeps its own local name as its sort.
bool isAttributeUseName(std::string_view local) { return local == "attribute" || local == "attributeGroup"; }

// Walks the parent links up to the root and returns it; a node without a parent is its own root.
// selectAddedChild compares this root with activeRootNode_.
const SchemaNodeViewModel* topAncestor(const SchemaNodeViewModel& node) {
    const SchemaNodeViewModel* root = &node;
    for (auto parent = root->parent(); parent; parent = parent->parent()) root = parent.get();
    return root;
}

} // namespace

// Compositors and wildcards carry no name, so they are described by their kind's raw value, for
// example "this sequence"; every other node by its quoted name.
std::string ComposerState::describe(const SchemaNodeViewModel& node) {
    if (node.kind().isCompositor() || node.kind() == SchemaNodeKind::any || node.kind() == SchemaNodeKind::anyAttribute)
        return "this " + std::string(node.kind().rawValue());
    return SchemaShape::quotedText(node.name());
}

// ---- Compositor elements ----

XMLElementRef ComposerState::resolveCompositorElement(SchemaNodeViewModel& node) {
    // Yields null without a loaded schema or for a non-compositor, and never writes to the tree; a
    // found element is cached on the node.
    if (!schemaNode_ || !node.kind().isCompositor()) return nullptr;
    const std::string name = xsdName(xsdPrefix(), node.kind().rawValue());
    if (auto parent = node.parent(); parent && parent->kind().isCompositor()) {
        // A nested compositor is the one at its place among its parent's compositors
        // of its kind.
        XMLElementRef parentElement =
            parent->compositorElement() ? parent->compositorElement() : resolveCompositorElement(*parent);
        if (!parentElement) return nullptr;
        // Counts the earlier siblings of the same kind. For example, the second choice under a
        // sequence has position 1 and maps to the second choice element among the parent's
        // children; this relies on the view model listing same-kind siblings in XML order.
        std::size_t position = 0;
        bool listed = false;
        for (const auto& sibling : parent->children()) {
            if (sibling.get() == &node) {
                listed = true;
                break;
            }
            if (sibling->kind() == node.kind()) ++position;
        }
        const auto candidates = childrenNamed(*parentElement, name);
        // Null when the node is not among its parent's children, or the XML holds fewer
        // compositors of that name than the position needs.
        if (!listed || position >= candidates.size()) return nullptr;
        node.setCompositorElement(candidates[position]);
        return candidates[position];
    }
    // Content a base type brings stands beside the type's own: the type's compositor
    // is not this one.
    if (node.nestedScopeOrigin()) return nullptr;
    // The group or complex type whose top compositor this is; anything that is not a group is
    // taken as a complex type.
    auto container = domContainer(node);
    if (!container) return nullptr;
    XMLElementRef element;
    // Only compositors get past the first check, so a kind that is neither sequence nor choice is
    // all.
    const auto kind = node.kind() == SchemaNodeKind::sequence ? XSDCompositorKind::sequence
                      : node.kind() == SchemaNodeKind::choice ? XSDCompositorKind::choice
                                                               : XSDCompositorKind::all;
    if (auto* group = std::get_if<XSDGroupNode>(&*container))
        element = group->compositorElement(kind);
    else
        element = std::get<XSDComplexTypeNode>(*container).compositorElement(kind);
    // Only a found element is cached, so a later call tries again.
    if (element) node.setCompositorElement(element);
    return element;
}

// ---- Where an add writes ----

ComposerState::TypeTarget ComposerState::typeTarget(const SchemaNodeViewModel& node) const {
    // Picks where element content is written: an existing complex type element, an untyped
    // declaration that makeTarget gives an inline type, or a refusal message with both left null.
    const std::string prefix = xsdPrefix();
    switch (node.kind().kind()) {
    case SchemaNodeKind::element: {
        const auto& wrapper = node.wrapperElement();
        if (!wrapper) return {nullptr, nullptr, "The composer cannot find " + describe(node) + " in the schema text."};
        const XMLElementRef& declaration = wrapper->element();
        // The refusals are checked in order: no declaration found, then a reference, then a named
        // type, then an inline simple type.
        if (node.isReference() || declaration->attribute("ref"))
            return {nullptr, nullptr,
                    describe(node) + " refers to a global element; its content is edited in that element's declaration."};
        if (const std::string* type = declaration->attribute("type"))
            return {nullptr, nullptr,
                    describe(node) + " takes its content from its type " + SchemaShape::quotedText(*type) + "; add to that type instead."};
        if (auto inlineType = SchemaShape::inlineComplexType(*declaration, prefix)) return {inlineType, nullptr, {}};
        if (SchemaShape::inlineSimpleType(*declaration, prefix))
            return {nullptr, nullptr, describe(node) + " has a simple type: it holds text, no elements or attributes."};
        // A declaration with neither a type attribute nor an inline type: makeTarget builds an
        // inline complex type for it when the add is written.
        return {nullptr, declaration, {}};
    }
    case SchemaNodeKind::complexType:
        if (const auto& type = node.wrapperComplexType()) return {type->element(), nullptr, {}};
        return {nullptr, nullptr, "The composer cannot find " + describe(node) + " in the schema text."};
    // Every kind other than element and complex type is refused here, with its display name.
    default:
        return {nullptr, nullptr,
                "Nothing of that kind can be added to " + describe(node) + " (" +
                    std::string(node.kind().displayName()) + ")."};
    }
}

// Attribute groups take attribute uses directly; anything else goes through typeTarget and then to
// the element SchemaShape::contentHolder finds inside the type.
ComposerState::TypeTarget ComposerState::attributeTarget(const SchemaNodeViewModel& node) const {
    if (node.kind() == SchemaNodeKind::attributeGroup) {
        if (const auto& group = node.wrapperAttributeGroup()) return {group->element(), nullptr, {}};
        return {nullptr, nullptr, "The composer cannot find " + describe(node) + " in the schema text."};
    }
    auto target = typeTarget(node);
    // Covers both a refusal and an untyped declaration, which also has no element yet; the caller
    // sees which one from the refusal and untypedDeclaration fields.
    if (!target.element) return target;
    auto holder = SchemaShape::contentHolder(target.element, xsdPrefix());
    if (!holder)
        return {nullptr, nullptr,
                "The type of " + describe(node) + " has complex content without an extension or restriction to hold it."};
    return {holder, nullptr, {}};
}

// Writes to the tree when the declaration is untyped, so it is called only inside an undoable
// step; otherwise it returns the existing element untouched.
XMLElementRef ComposerState::makeTarget(const TypeTarget& target) {
    if (!target.untypedDeclaration) return target.element;
    // The declaration has no type of its own: an empty inline type, in the place XML
    // Schema gives it (after the annotation), becomes its content.
    const std::string prefix = xsdPrefix();
    auto type = makeXSDElement(xsdName(prefix, "complexType"));
    // Clears any type attribute, so the declaration does not name a type beside its new inline
    // one.
    setAttributeValue(*target.untypedDeclaration, "type", std::nullopt);
    SchemaShape::insertAfterAnnotation(*target.untypedDeclaration, type, prefix);
    // The new empty type is itself the holder of the content; placeParticle uses it directly.
    return type;
}

// Returns null on a refusal without reporting it, and may add an inline type to an untyped
// declaration.
XMLElementRef ComposerState::attributeContainer(const SchemaNodeViewModel& node) {
    auto target = attributeTarget(node);
    if (!target.refusal.empty()) return nullptr;
    return makeTarget(target);
}

// Returns the reason a particle with this local name cannot go into the node, or nullopt; it
// writes nothing. Element declarations go through appendElementToContent, which does not pass
// here, so an all group refuses every particle that reaches this check.
std::optional<std::string> ComposerState::particleRefusal(const SchemaNodeViewModel& node, std::string_view localName) {
    if (node.kind().isCompositor()) {
        if (node.kind() == SchemaNodeKind::all) return std::string("An all group holds elements only.");
        if (localName == "all") return std::string("An all group cannot stand inside a sequence or choice.");
        if (!ownElement(node)) return "The composer cannot find " + describe(node) + " in the schema text.";
        return std::nullopt;
    }
    // Outside a compositor, a wildcard has no place to go.
    if (localName == "any")
        return "A wildcard goes into a sequence or choice; add one to " + describe(node) + " first.";
    auto target = typeTarget(node);
    if (!target.refusal.empty()) return target.refusal;
    // An untyped declaration gets a fresh empty inline type, so no existing content model can
    // clash with the new one.
    if (target.untypedDeclaration) return std::nullopt;
    const std::string prefix = xsdPrefix();
    if (SchemaShape::hasSimpleContent(*target.element, prefix))
        return "The type of " + describe(node) + " has simple content: it holds text, no elements.";
    auto holder = SchemaShape::contentHolder(target.element, prefix);
    if (!holder)
        return "The type of " + describe(node) + " has complex content without an extension or restriction to hold it.";
    // A type holds one model group. For example, a type that already has a sequence refuses a
    // choice added at type level, and the message names "sequence".
    if (auto model = SchemaShape::modelGroup(*holder, prefix))
        return "The type of " + describe(node) + " has a " + std::string(SchemaShape::localName(model->name())) +
               " already, and a type holds one content model: add to that one.";
    return std::nullopt;
}

// Refuses before anything is written. Otherwise it appends the particle to the end of a
// compositor, or puts it in as the type's model group.
bool ComposerState::placeParticle(const SchemaNodeRef& node, XMLElementRef particle) {
    if (auto refusal = particleRefusal(*node, SchemaShape::localName(particle->name()))) {
        refuse(*refusal);
        return false;
    }
    if (node->kind().isCompositor()) {
        ownElement(*node)->children().push_back(XMLNode::element(std::move(particle)));
        return true;
    }
    auto target = typeTarget(*node);
    auto type = makeTarget(target);
    // A new inline type holds its content directly; an existing type may hold it inside a
    // derivation, which contentHolder finds.
    auto holder = target.untypedDeclaration ? type : SchemaShape::contentHolder(type, xsdPrefix());
    SchemaShape::insertModelGroup(*holder, std::move(particle), xsdPrefix());
    return true;
}

// Runs inside the undoable step and returns whether anything was written. Element and reference
// kinds never reach it from addChild, so it returns false for them.
bool ComposerState::insertChildElement(ChildKind kind, const SchemaNodeRef& node, std::string_view prefix) {
    switch (kind.kind()) {
    case ChildKind::attribute:
    case ChildKind::anyAttribute: {
        auto target = attributeTarget(*node);
        if (!target.refusal.empty()) {
            refuse(target.refusal);
            return false;
        }
        // Only an existing target can already hold a wildcard; a type makeTarget has just built is
        // empty.
        if (kind == ChildKind::anyAttribute && target.element && SchemaShape::anyAttribute(*target.element, prefix)) {
            refuse(describe(*node) + " accepts any attribute already.");
            return false;
        }
        auto container = makeTarget(target);
        if (kind == ChildKind::attribute) {
            // A new string-typed attribute named "newAttribute"; selectAddedChild finds it again
            // by this name.
            auto declaration = XSDAttributeNode::make("newAttribute", xsdName(prefix, "string"), std::nullopt, prefix);
            SchemaShape::insertAttributeUse(*container, declaration.element(), prefix);
        } else {
            // The wildcard goes at the end of the container's children, with lax processing.
            container->children().push_back(XMLNode::element(
                makeXSDElement(xsdName(prefix, "anyAttribute"), StringDictionary{{"processContents", "lax"}})));
        }
        return true;
    }
    case ChildKind::sequence:
    case ChildKind::choice:
    // The child kind's raw value serves as the compositor's local name, which particleRefusal
    // checks against "all".
    case ChildKind::all: return placeParticle(node, makeXSDElement(xsdName(prefix, kind.rawValue())));
    case ChildKind::any:
        return placeParticle(node, makeXSDElement(xsdName(prefix, "any"), StringDictionary{{"processContents", "lax"}}));
    case ChildKind::element:
    case ChildKind::groupRef:
    case ChildKind::attributeGroupRef: return false;
    }
    // Reached only by a value outside the listed cases.
    return false;
}

// ---- Adding children ----

void ComposerState::addChild(ChildKind kind, const SchemaNodeRef& node) {
    // Nothing happens for a missing or read-only node, or without a loaded schema.
    if (!node || node->isReadOnly() || !schemaNode_) return;
    if (kind == ChildKind::groupRef || kind == ChildKind::attributeGroupRef) {
        addReferencePlaceholder(kind, node);
        return;
    }
    if (kind == ChildKind::element) {
        addElementChild(node);
        return;
    }
    const std::string prefix = xsdPrefix();
    // Taken before the edit, because committing rebuilds the nodes; selectAddedChild finds the
    // parent again from this location.
    const auto location = locate(*node);
    bool inserted = false;
    // A refused insert writes and commits nothing, so the undo step changes nothing.
    performUndoable("Add " + std::string(kind.displayName()), [&] {
        inserted = insertChildElement(kind, node, prefix);
        if (inserted) commitDOMChanges();
    });
    if (!inserted) return;
    setNeedsLayout(true);
    // For a compositor or a wildcard the name is empty, so selectAddedChild only expands the
    // parent; only a new attribute is selected and opened for renaming.
    selectAddedChild(location, SchemaNodeKind::attribute, kind == ChildKind::attribute ? "newAttribute" : "", false);
}

void ComposerState::addElementChild(const SchemaNodeRef& node) {
    if (!node || node->isReadOnly() || !schemaNode_) return;
    const auto location = locate(*node);
    // A new untyped element declaration named "newElement", built before the undoable step begins.
    const auto declaration = XSDElementNode::make("newElement", std::nullopt, xsdPrefix());
    bool added = false;
    performUndoable("Add Element", [&] {
        added = appendElementToContent(node, declaration);
        if (added) commitDOMChanges();
    });
    if (!added) return;
    setNeedsLayout(true);
    selectAddedChild(location, SchemaNodeKind::element, "newElement", false);
}

bool ComposerState::appendElementToContent(const SchemaNodeRef& node, const XSDElementNode& declaration) {
    // Only a compositor takes element declarations: anywhere else the declaration
    // would be a second content model, or a global nobody asked for.
    if (!node->kind().isCompositor()) {
        refuse("Elements go into a sequence, choice or all; add one to " + describe(*node) + " first.");
        return false;
    }
    // Resolving the compositor may cache its element on the node; a compositor with no element
    // found is refused.
    auto compositor = ownElement(*node);
    if (!compositor) {
        refuse("The composer cannot find " + describe(*node) + " in the schema text.");
        return false;
    }
    // The declaration goes at the end of the compositor, so it is the last child of its name.
    compositor->children().push_back(XMLNode::element(declaration.element()));
    return true;
}

void ComposerState::selectAddedChild(const NodeLocation& parentLocation, SchemaNodeKind kind, std::string_view name,
                                     bool reference) {
    // Finds the rebuilt parent from its location, and returns quietly when it is gone.
    auto parent = nodeAt(parentLocation);
    if (!parent) return;
    parent->setExpanded(true);
    // Only under the definition the canvas shows is there a box to rename in.
    if (!activeRootNode_ || topAncestor(*parent) != activeRootNode_.get()) return;
    // With an empty name and no reference there is no child to pick, as after adding a compositor
    // or a wildcard.
    if (!reference && name.empty()) return;
    const auto& children = parent->children();
    // Searched from the end, since adds append. For example, with two "newElement" children the
    // later one is chosen; a reference matches any reference child of that kind, whatever its
    // name.
    auto child = std::find_if(children.rbegin(), children.rend(), [&](const SchemaNodeRef& candidate) {
        if (candidate->kind() != kind) return false;
        return reference ? candidate->isReference() : candidate->name() == name;
    });
    if (child == children.rend()) return;
    setSelectedNode(*child);
    if (!reference) setPendingInlineEditNode(*child);
}

// Like selectAddedChild, but finds the parent by its index path and only needs an active root to
// be shown.
void ComposerState::beginInlineRenameOfNewChild(std::string_view name, SchemaNodeKind kind,
                                                const std::vector<std::size_t>& path) {
    if (!activeRootNode_) return;
    auto parent = node(path);
    if (!parent) return;
    parent->setExpanded(true);
    const auto& children = parent->children();
    auto child = std::find_if(children.rbegin(), children.rend(), [&](const SchemaNodeRef& candidate) {
        return candidate->kind() == kind && candidate->name() == name;
    });
    if (child == children.rend()) return;
    setSelectedNode(*child);
    setPendingInlineEditNode(*child);
}

// ---- Converting to global definitions ----

void ComposerState::convertToGlobal(const SchemaNodeRef& node) {
    // Only elements and attributes are converted; any other kind is ignored.
    if (!node) return;
    if (node->kind() == SchemaNodeKind::element) convertElementToGlobal(node);
    if (node->kind() == SchemaNodeKind::attribute) convertAttributeToGlobal(node);
}

void ComposerState::convertElementToGlobal(const SchemaNodeRef& node) {
    convertDeclarationToGlobal(node, SchemaNodeKind::element);
}

void ComposerState::convertAttributeToGlobal(const SchemaNodeRef& node) {
    convertDeclarationToGlobal(node, SchemaNodeKind::attribute);
}

// Checks in order: a named declaration element exists; it is neither a reference nor top-level; no
// global of that name exists; and the target namespace can be referred to.
void ComposerState::convertDeclarationToGlobal(const SchemaNodeRef& node, SchemaNodeKind kind) {
    if (!node || node->isReadOnly()) return;
    XMLElementRef local;
    if (kind == SchemaNodeKind::element && node->wrapperElement()) local = node->wrapperElement()->element();
    if (kind == SchemaNodeKind::attribute && node->wrapperAttribute()) local = node->wrapperAttribute()->element();
    // An anonymous declaration, or a missing schema, ends the call without a message.
    if (!local || !local->attribute("name") || !schemaNode_) return;
    const std::string name = *local->attribute("name");
    const std::string label(kind == SchemaNodeKind::element ? "element" : "attribute");
    if (local->attribute("ref") || isTopLevel(*local)) {
        refuse(SchemaShape::quotedText(name) + " is no local " + label + " declaration.");
        return;
    }
    if (globalDefinition(kind, name)) {
        refuse("A global " + label + " named " + SchemaShape::quotedText(name) + " exists already.");
        return;
    }
    // The qualified value the new ref attribute gets; nullopt when the target namespace has no
    // prefix.
    const auto reference = referenceText(name);
    if (!reference) {
        refuse("The schema declares no prefix for its target namespace, so a reference could not name a new global " +
               label + ".");
        return;
    }
    performUndoable("Convert to Global", [&] {
        const std::string prefix = xsdPrefix();
        auto global = makeXSDElement(xsdName(prefix, kind.rawValue()), StringDictionary{{"name", name}});
        // What describes the declaration itself goes with it; a reference keeps only
        // its occurrence (an element) or its use and value constraint (an attribute),
        // as XML Schema allows nothing else beside "ref".
        std::vector<std::string_view> moved{"type"};
        // For example, a local element with name "a", type "T", minOccurs "0" and default "x"
        // becomes a global with name "a", type "T" and default "x", while the local keeps
        // minOccurs and gains ref. An attribute moves only its type, so its use, default and fixed
        // stay on the reference.
        std::vector<std::string_view> dropped{"name", "type", "form"};
        if (kind == SchemaNodeKind::element) {
            for (std::string_view attribute : {"default", "fixed", "nillable", "block"}) {
                moved.push_back(attribute);
                dropped.push_back(attribute);
            }
        }
        for (std::string_view attribute : moved)
            if (const std::string* value = local->attribute(attribute)) global->attributes().set(std::string(attribute), *value);
        // The children, such as an annotation or an inline type, move to the global. The source is
        // cleared afterwards, as a moved-from vector's contents are unspecified.
        global->children() = std::move(local->children());
        local->children().clear();
        // The new global declaration goes at the end of the schema element.
        schemaNode_->element()->children().push_back(XMLNode::element(global));
        // Erased only after the values are copied to the global, since "type" is in both lists.
        for (std::string_view attribute : dropped) local->attributes().erase(attribute);
        local->attributes().set("ref", *reference);
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

// ---- Reference placeholders ----

void ComposerState::addReferencePlaceholder(ChildKind kind, const SchemaNodeRef& node) {
    // Writes no XML and is not an undoable step. It adds a nameless view-model child, marked as a
    // reference and a placeholder, for the user to name; addReference then writes it, or
    // discardPlaceholder removes it. A refusal is checked first, so a placeholder appears only
    // where the reference could be written.
    if (!node || node->isReadOnly()) return;
    std::optional<std::string> refusal;
    if (kind == ChildKind::groupRef) {
        refusal = particleRefusal(*node, "group");
    } else {
        auto target = attributeTarget(*node);
        if (!target.refusal.empty()) refusal = target.refusal;
    }
    if (refusal) {
        refuse(*refusal);
        return;
    }
    auto placeholder = SchemaNodeViewModel::make(
        Platform::UUID::random(), kind == ChildKind::groupRef ? SchemaNodeKind::group : SchemaNodeKind::attributeGroup, "");
    placeholder->setReference(true);
    placeholder->setPlaceholder(true);
    node->appendChild(placeholder);
    node->setExpanded(true);
    setPlaceholderNode(placeholder);
    setSelectedNode(placeholder);
    setPendingInlineEditNode(placeholder);
    setNeedsLayout(true);
}

void ComposerState::addReference(const SchemaNodeRef& placeholder, std::string_view name) {
    if (!placeholder) return;
    auto parent = placeholder->parent();
    if (!parent || !schemaNode_) return;
    // The placeholder stays for another choice when this one cannot be written.
    if (auto problem = qualifiedNameProblem(name)) {
        refuse(*problem);
        return;
    }
    // The placeholder's kind, group or attribute group, decides which reference element is
    // written.
    const SchemaNodeKind kind = placeholder->kind();
    const std::string prefix = xsdPrefix();
    // The placeholder is taken out of the parent's children by id before the step, so a refusal
    // inside the step leaves no placeholder behind.
    auto children = parent->children();
    std::erase_if(children, [&](const SchemaNodeRef& child) { return child->id() == placeholder->id(); });
    parent->setChildren(std::move(children));
    setPlaceholderNode(nullptr);

    // Taken after the placeholder is removed, to find the parent again after the commit.
    const auto location = locate(*parent);
    bool written = false;
    performUndoable("Add Reference", [&] {
        auto reference = makeXSDElement(xsdName(prefix, kind.rawValue()), StringDictionary{{"ref", std::string(name)}});
        if (kind == SchemaNodeKind::group) {
            // placeParticle checks particleRefusal again, since the tree may have changed after
            // the placeholder was made.
            written = placeParticle(parent, std::move(reference));
        } else if (kind == SchemaNodeKind::attributeGroup) {
            auto target = attributeTarget(*parent);
            if (!target.refusal.empty()) {
                refuse(target.refusal);
            } else {
                SchemaShape::insertAttributeUse(*makeTarget(target), std::move(reference), prefix);
                written = true;
            }
        }
        if (written) commitDOMChanges();
    });
    setNeedsLayout(true);
    // The new reference is selected but not opened for renaming, since reference is true.
    if (written) selectAddedChild(location, kind, name, true);
}

// Clears placeholderNode_ first, then the selection if it points at the placeholder, then removes
// the placeholder from its parent by id.
void ComposerState::discardPlaceholder() {
    if (!placeholderNode_) return;
    const SchemaNodeRef placeholder = placeholderNode_;
    setPlaceholderNode(nullptr);
    if (selectedNode_ && selectedNode_->id() == placeholder->id()) setSelectedNode(nullptr);
    if (auto parent = placeholder->parent()) {
        auto children = parent->children();
        std::erase_if(children, [&](const SchemaNodeRef& child) { return child->id() == placeholder->id(); });
        parent->setChildren(std::move(children));
    }
    setNeedsLayout(true);
}

// ---- Reordering ----

void ComposerState::reorderChildren(const SchemaNodeRef& parent, const std::vector<SchemaNodeRef>& children) {
    // The argument is the full new order of the parent's children.
    if (!parent || parent->isReadOnly()) return;
    const auto& old = parent->children();
    if (children == old) return;
    auto sorted = [](std::vector<SchemaNodeRef> nodes) {
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    };
    // Sorting the pointers compares the two lists as multisets, so a missing, extra or doubled
    // child is refused.
    if (sorted(children) != sorted(old)) {
        refuse("The new order must hold the same children.");
        return;
    }
    // Each child's element, and the slot it may move among: children that stand in
    // one XML element and are of one sort (particles, attribute uses) trade places
    // with one another; a child without an element keeps its place.
    struct Slot {
        // The child's own XML element; null for a read-only child, one not found, or one whose
        // element has no parent, which makes the child fixed.
        XMLElementRef element;
        // The element the child's element stands in; movable children trade places only within one
        // container.
        XMLElementRef container;
        // "particle", "attribute", or otherwise the element's local name; for example,
        // anyAttribute moves only among other anyAttribute elements.
        std::string sort;
    };
    std::map<const SchemaNodeViewModel*, Slot> slotOf;
    for (const auto& child : old) {
        Slot slot;
        slot.element = child->isReadOnly() ? nullptr : ownElement(*child);
        if (slot.element) slot.container = parentElement(*slot.element);
        if (!slot.container) slot.element = nullptr;
        if (slot.element) {
            const auto local = SchemaShape::localName(slot.element->name());
            slot.sort = isParticleName(local) ? "particle" : isAttributeUseName(local) ? "attribute" : std::string(local);
        }
        slotOf.emplace(child.get(), std::move(slot));
    }
    // Movable children are keyed by their container and sort; a fixed child is keyed by its own
    // address, so it matches only itself.
    auto key = [&](const SchemaNodeRef& child) {
        const Slot& slot = slotOf.at(child.get());
        return slot.element ? std::pair<const void*, std::string>(slot.container.get(), slot.sort)
                            : std::pair<const void*, std::string>(child.get(), "fixed");
    };
    // Each position must keep the key it had. For example, with attributes a and b and a sequence
    // s in one type, [b, a, s] passes, while [s, a, b] fails because position 0 changes from
    // "attribute" to "particle". The sizes are equal after the multiset check.
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (key(old[i]) == key(children[i])) continue;
        refuse("The schema keeps these children in a fixed order, so this move cannot be written.");
        return;
    }
    performUndoable("Reorder", [&] {
        // For each key, the children's elements in their new order.
        std::map<std::pair<const void*, std::string>, std::vector<XMLElementRef>> groups;
        for (const auto& child : children)
            if (const Slot& slot = slotOf.at(child.get()); slot.element) groups[key(child)].push_back(slot.element);
        for (auto& [groupKey, elements] : groups) {
            // The places these elements hold among the container's children receive
            // them in the new order; everything else stays where it is.
            const XMLElementRef& container = slotOf.at(
                std::find_if(children.begin(), children.end(), [&](const SchemaNodeRef& c) { return key(c) == groupKey; })
                    ->get()).container;
            std::size_t next = 0;
            // Each XML child that belongs to the group receives the group's next element in the
            // new order. Text, comments and other elements stay put. For example, the places held
            // by a and b receive b and then a.
            for (auto& node : container->children()) {
                const XMLElement* element = node.asElement();
                if (!element || std::none_of(elements.begin(), elements.end(),
                                             [element](const XMLElementRef& e) { return e.get() == element; }))
                    continue;
                node = XMLNode::element(elements[next++]);
            }
        }
        // Commits once, after every group is rewritten.
        commitDOMChanges();
    });
    setNeedsLayout(true);
}

} // namespace XSDComposer
