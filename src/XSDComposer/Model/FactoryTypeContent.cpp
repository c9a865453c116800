// Complex types, simple types, model groups and content models.
#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "XSDComposer/Model/DeferredChildren.h"

#include "XMLApiKit/XSDParser.h"

#include <deque>
#include <unordered_set>
#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// Every node gets the origin as its nested scope and leaves the attribute section:
// the enclosure of the base type takes its place.
void nestIn(const ScopeOrigin& origin, std::vector<SchemaNodeRef>::const_iterator first,
            std::vector<SchemaNodeRef>::const_iterator last) {
    // Every node in the range gets the nested origin. Only a node whose scope is the attribute
    // section loses it; any other scope origin is kept.
    for (; first != last; ++first) {
        (*first)->setNestedScopeOrigin(origin);
        if ((*first)->scopeOrigin() == ScopeOrigin::attributesSection()) (*first)->setScopeOrigin(std::nullopt);
    }
}

// Overwrites whatever scope origin each node already had.
void tag(const std::vector<SchemaNodeRef>& nodes, const ScopeOrigin& origin) {
    for (const auto& node : nodes) node->setScopeOrigin(origin);
}

} // namespace

// Lazy mode defers a Definition marker. Eager mode builds now, on the same "complexType:<name>"
// path that loadDefinitionChildren uses, so a self-derivation is stopped either way.
SchemaNodeRef SchemaNodeViewModelFactory::makeComplexTypeNode(const XSDComplexType& type, std::string name,
                                                              const Ancestors& ancestors, bool lazy) {
    auto node = makeNode(SchemaNodeKind::complexType, name, ancestors);
    node->setXSDComplexType(type);
    node->setWrapperComplexType(domWrapper<XSDComplexTypeNode>(ancestors, type.sourceRange));
    if (lazy) {
        defer(*node, DeferredChildren::Definition{}, ancestors);
        return node;
    }
    node->setChildren(makeComplexContent(type, ancestors.adding("complexType:" + name), std::nullopt));
    node->setChildrenLoaded(true);
    return node;
}

// The type text is the restriction's base. A type with no restriction shows no type text. The node
// has no children and is complete as soon as it is built.
SchemaNodeRef SchemaNodeViewModelFactory::makeSimpleTypeNode(const XSDSimpleType& type, std::string name,
                                                             const Ancestors& ancestors) {
    auto node = makeNode(SchemaNodeKind::simpleType, std::move(name), ancestors,
                         type.restriction ? type.restriction->base : std::nullopt);
    node->setXSDSimpleType(type);
    node->setWrapperSimpleType(domWrapper<XSDSimpleTypeNode>(ancestors, type.sourceRange));
    node->setChildrenLoaded(true);
    return node;
}

// Lazy mode defers a Definition marker. Eager mode builds the content model on the path
// "group:<name>", so a reference back to the group inside it is cut.
SchemaNodeRef SchemaNodeViewModelFactory::makeGroupNode(const XSDGroup& group, const Ancestors& ancestors, bool lazy) {
    auto node = makeNode(SchemaNodeKind::group, group.name, ancestors);
    node->setXSDGroup(group);
    node->setWrapperGroup(domWrapper<XSDGroupNode>(ancestors, group.sourceRange));
    if (lazy) {
        defer(*node, DeferredChildren::Definition{}, ancestors);
        return node;
    }
    node->setChildren(makeContentNodes(group.content, ancestors.adding("group:" + group.name)));
    node->setChildrenLoaded(true);
    return node;
}

std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeComplexContent(const XSDComplexType& type,
                                                                          const Ancestors& ancestors,
                                                                          const std::optional<ScopeOrigin>& scopeOrigin) {
    // A derivation's content is its own attribute section, then everything its base
    // brings (recursively its base's), then the derivation's attributes and content
    // model. The chain of bases is walked in a loop rather than by recursion, since a
    // schema may derive types from one another any number of times: the attribute
    // sections on the way down, the rest on the way back.
    struct Level {
        // The type at this step of the chain.
        const XSDComplexType* type;
        // The path on which this type's content is built. It is extended by each base's key and
        // carries that base's foreign mark.
        Ancestors path;
        // The type's complexContent derivation. It is null for the last type in the chain, whose
        // own content model is used instead.
        const XSDComplexContentExtension* derivation;
    };
    // Pushing onto a deque leaves earlier elements where they are, so `current` and the level
    // pointers into earlier bases stay valid. A vector could reallocate and leave them dangling.
    std::deque<XSDType> bases; // keeps the resolved base types in place
    std::unordered_set<std::string> chainKeys;
    std::vector<Level> levels;
    std::vector<SchemaNodeRef> nodes;

    const XSDComplexType* current = &type;
    Ancestors path = ancestors;
    std::size_t baseStart = 0; // where the direct base's nodes begin: after the type's own attribute section
    while (true) {
        // On the way down, each level contributes its attribute section. The derivation's own
        // attributes and content are added later, on the way back.
        append(nodes, makeAttributeChildren(current->attributes, current->attributeGroupRefs, current->anyAttribute, path));
        if (levels.empty()) baseStart = nodes.size();
        const XSDComplexContentExtension* derivation =
            current->content ? current->content->asComplexContent() : nullptr;
        levels.push_back({current, path, derivation});
        if (!derivation) break;
        auto base = resolver_->type(derivation->base);
        if (!base) {
            warn("Unresolved base type '" + derivation->base + "'");
            break;
        }
        const XSDComplexType* baseType = base->asComplex();
        // The chain ends at a simple base, which contributes no nodes.
        if (!baseType) break; // a simple type (xs:anyType and the other built-in names included) adds nothing
        // When the resolved base has no name, it is keyed by the name the derivation gives.
        std::string key = "complexType:" + (baseType->name ? *baseType->name : derivation->base);
        // A type that derives from itself, directly or not, adds nothing for the repeat.
        if (chainKeys.contains(key) || ancestors.contains(key)) break;
        chainKeys.insert(key);
        path = path.adding(std::move(key)).foreign(!declares(*baseType));
        // The resolved base is moved into the deque, and `current` then points at the copy kept
        // there.
        bases.push_back(std::move(*base));
        current = bases.back().asComplex();
    }

    std::size_t baseEnd = nodes.size();
    // Walks from the deepest type back to the type itself. Trace C extends B extends A: the way
    // down gives attrs(C) (where baseStart is set), attrs(B), attrs(A). The way back adds A's
    // content, then B's derivation attributes and content. baseEnd is set just before C's
    // derivation attributes and content are added, so the base range covers attrs(B) through B's
    // content.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (level + 1 == levels.rend()) baseEnd = nodes.size();
        // With a derivation, the content lives in the extension. Without one, the type's own
        // content model is used.
        if (level->derivation) {
            const auto& derivation = *level->derivation;
            append(nodes, makeAttributeChildren(derivation.attributes, derivation.attributeGroupRefs,
                                                derivation.anyAttribute, level->path));
            if (derivation.content) append(nodes, makeContentNodes(*derivation.content, level->path));
        } else if (level->type->content) {
            append(nodes, makeContentNodes(*level->type->content, level->path));
        }
    }

    // This runs only when at least one complex base was walked.
    if (levels.size() > 1) {
        // The base types' nodes stand in one enclosure named after the direct base.
        // The schema model does not tell an extension from a restriction; only the
        // type's XML element does.
        const auto& derivation = *levels.front().derivation;
        auto wrapper = domWrapper<XSDComplexTypeNode>(ancestors, type.sourceRange);
        // With no wrapper, for example on a foreign path where none is found, the derivation is
        // treated as an extension.
        const bool restriction =
            wrapper && wrapper->derivationKind() == XSDComplexTypeNode::DerivationKind::restriction;
        const auto origin = restriction ? ScopeOrigin::typeRestriction(derivation.base)
                                        : ScopeOrigin::typeExtension(derivation.base);
        nestIn(origin, nodes.cbegin() + static_cast<std::ptrdiff_t>(baseStart),
               nodes.cbegin() + static_cast<std::ptrdiff_t>(baseEnd));
    }
    // A caller's origin nests every node, including the type's own attribute section, which then
    // also loses its attribute-section scope.
    if (scopeOrigin) nestIn(*scopeOrigin, nodes.cbegin(), nodes.cend());
    return nodes;
}

// Returns nothing when the base is unresolved (with a warning), simple, or already on the path.
// Otherwise it returns the base's full content, nested in scopeOrigin.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeBaseTypeNodes(std::string_view baseName,
                                                                         const ScopeOrigin& scopeOrigin,
                                                                         const Ancestors& ancestors) {
    auto base = resolver_->type(baseName);
    if (!base) {
        warn("Unresolved base type '" + std::string(baseName) + "'");
        return {};
    }
    const XSDComplexType* baseType = base->asComplex();
    if (!baseType) return {};
    std::string key = "complexType:" + (baseType->name ? *baseType->name : std::string(baseName));
    if (ancestors.contains(key)) return {};
    return makeComplexContent(*baseType, ancestors.adding(std::move(key)).foreign(!declares(*baseType)), scopeOrigin);
}

// The order is attributes, then attribute group references, then the wildcard. Any node without a
// scope origin is placed in the attribute section; one that already has an origin keeps it.
std::vector<SchemaNodeRef>
SchemaNodeViewModelFactory::makeAttributeChildren(const std::vector<XSDAttribute>& attributes,
                                                  const std::vector<XSDAttributeGroupReference>& attributeGroupRefs,
                                                  const std::optional<XSDAnyAttribute>& anyAttribute,
                                                  const Ancestors& ancestors) {
    auto nodes = makeAttributeNodes(attributes, ancestors);
    for (const auto& reference : attributeGroupRefs)
        nodes.push_back(makeAttributeGroupReferenceNode(reference, ancestors));
    if (anyAttribute) nodes.push_back(makeAnyAttributeNode(*anyAttribute, ancestors));
    for (const auto& node : nodes)
        if (!node->scopeOrigin()) node->setScopeOrigin(ScopeOrigin::attributesSection());
    return nodes;
}

// A sequence, choice or all gives one compositor node. A simple content gives only its attribute
// section. A complex content gives nothing here.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeContentNodes(const XSDComplexContent& content,
                                                                        const Ancestors& ancestors) {
    switch (content.kind()) {
    case XSDComplexContent::Kind::sequence: return {makeCompositorNode(SchemaNodeKind::sequence, *content.particles(), ancestors)};
    case XSDComplexContent::Kind::choice: return {makeCompositorNode(SchemaNodeKind::choice, *content.particles(), ancestors)};
    case XSDComplexContent::Kind::all: return {makeCompositorNode(SchemaNodeKind::all, *content.particles(), ancestors)};
    case XSDComplexContent::Kind::simpleContent: {
        // The simple content's base is neither resolved nor shown.
        const auto& derivation = *content.asSimpleContent();
        return makeAttributeChildren(derivation.attributes, derivation.attributeGroupRefs, derivation.anyAttribute,
                                     ancestors);
    }
    case XSDComplexContent::Kind::complexContent: return {}; // makeComplexContent handles derivations
    }
    // This covers a kind value that none of the cases matches.
    return {};
}

SchemaNodeRef SchemaNodeViewModelFactory::makeCompositorNode(SchemaNodeKind kind,
                                                             const std::vector<XSDParticle>& particles,
                                                             const Ancestors& ancestors) {
    // The compositor's name is its kind's raw value.
    auto node = makeNode(kind, std::string(kind.rawValue()), ancestors);
    // The model keeps no source range for a compositor: its element is the one around
    // the first of its particles with a range (an element, a group reference or a
    // wildcard) that stands in the XML tree.
    if (!ancestors.isForeign()) {
        for (const auto& particle : particles) {
            std::optional<SourceRange> range;
            if (const XSDElement* element = particle.asElement()) range = element->sourceRange;
            if (const XSDGroupReference* group = particle.asGroup()) range = group->sourceRange;
            if (const XSDAnyElement* any = particle.asAny()) range = any->sourceRange;
            // Particles whose range indexedElement rejects are skipped. The search then moves on
            // to the next particle.
            if (!indexedElement(range)) continue;
            if (auto compositor = compositorElementAround(kind.rawValue(), range->openingTagStart.offset)) {
                node->setCompositorElement(std::move(compositor));
                break;
            }
        }
    }
    // This must run after the element is chosen, because the occurrence is read from that
    // element's attributes.
    updateCompositorOccurrence(*node);
    // A compositor with no particles is complete at once. Otherwise its particles are deferred on
    // the same ancestors, since a compositor adds no key to the path.
    if (particles.empty()) {
        node->setChildrenLoaded(true);
        return node;
    }
    defer(*node, DeferredChildren::Particles{particles}, ancestors);
    return node;
}

// Without a compositor element the occurrence text is not changed. Missing attributes give 1 for
// minOccurs and bounded 1 for maxOccurs. For example, maxOccurs="unbounded" with no minOccurs
// gives min 1 and max unbounded.
void SchemaNodeViewModelFactory::updateCompositorOccurrence(SchemaNodeViewModel& node) const {
    const auto& element = node.compositorElement();
    if (!element) return;
    const auto min = XSDParser::parseMinOccurs(element->attribute("minOccurs")).value_or(1);
    const auto max = XSDParser::parseMaxOccurs(element->attribute("maxOccurs")).value_or(XSDOccurrence::bounded(1));
    node.setOccurrenceText(occurrenceText(min, max));
}

// Element particles are built eagerly, though their type content is still deferred by typeContent.
// Nested compositors defer their own particles.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeParticleNodes(const std::vector<XSDParticle>& particles,
                                                                         const Ancestors& ancestors) {
    std::vector<SchemaNodeRef> nodes;
    nodes.reserve(particles.size());
    for (const auto& particle : particles) {
        switch (particle.kind()) {
        case XSDParticle::Kind::element: nodes.push_back(makeElementNode(*particle.asElement(), ancestors, false)); break;
        case XSDParticle::Kind::group: nodes.push_back(makeGroupReferenceNode(*particle.asGroup(), ancestors)); break;
        case XSDParticle::Kind::sequence:
            nodes.push_back(makeCompositorNode(SchemaNodeKind::sequence, particle.asCompositor()->particles, ancestors));
            break;
        case XSDParticle::Kind::choice:
            nodes.push_back(makeCompositorNode(SchemaNodeKind::choice, particle.asCompositor()->particles, ancestors));
            break;
        case XSDParticle::Kind::any: nodes.push_back(makeAnyNode(*particle.asAny(), ancestors)); break;
        }
    }
    return nodes;
}

// Works like an attribute group reference, except that the key uses the full ref text, not its
// local part. The occurrence text comes from the reference.
SchemaNodeRef SchemaNodeViewModelFactory::makeGroupReferenceNode(const XSDGroupReference& reference,
                                                                 const Ancestors& ancestors) {
    const std::string& ref = reference.ref;
    auto node = makeReferenceNode(SchemaNodeKind::group, ref, ancestors,
                                  occurrenceText(reference.minOccurs, reference.maxOccurs));
    node->setReferenceElement(indexedElement(ancestors, reference.sourceRange));
    std::string key = "group:" + ref;
    if (cutsCycle(*node, key, ancestors)) return node;
    auto found = resolver_->group(ref);
    if (!found) {
        reportUnresolved(*node, "Unresolved group reference '" + ref + "'");
        return node;
    }
    const auto path = ancestors.adding(std::move(key)).foreign(!declares(*found));
    node->setXSDGroup(*found);
    if (path.isForeign()) node->setReadOnly(true);
    // The deferred group content keeps the ref text, so build can tag every child with that group
    // reference as its scope origin.
    defer(*node, DeferredChildren::GroupContent{found->content, ref}, path);
    return node;
}

// Dispatches on the deferral's variant. Definition yields nothing here, because loadChildren sends
// those nodes to loadDefinitionChildren instead.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::build(const DeferredChildren& deferred, const Ancestors& path) {
    struct Builder {
        SchemaNodeViewModelFactory& factory;
        const Ancestors& path;

        std::vector<SchemaNodeRef> operator()(const DeferredChildren::Definition&) const { return {}; }
        std::vector<SchemaNodeRef> operator()(const DeferredChildren::TypeContent& content) const {
            // The content's scope origins are set by the builders that makeComplexContent calls.
            // They are overwritten next only when the type has a name.
            auto nodes = factory.makeComplexContent(content.type, path, std::nullopt);
            // The content of a named type stands in the type's enclosure, whatever
            // scope its builders gave it.
            if (content.type.name) tag(nodes, ScopeOrigin::typeContent(*content.type.name));
            return nodes;
        }
        std::vector<SchemaNodeRef> operator()(const DeferredChildren::Particles& content) const {
            return factory.makeParticleNodes(content.particles, path);
        }
        std::vector<SchemaNodeRef> operator()(const DeferredChildren::GroupContent& content) const {
            auto nodes = factory.makeContentNodes(content.content, path);
            // Tagging overwrites any scope the content builders gave the nodes, including the
            // attribute section of a simple content.
            tag(nodes, ScopeOrigin::groupReference(content.reference));
            return nodes;
        }
        std::vector<SchemaNodeRef> operator()(const DeferredChildren::AttributeGroupContent& content) const {
            auto nodes = factory.attributeGroupContent(content.group, content.element.get(), path);
            // Tagging overwrites the attribute-section scope that makeAttributeNodes' callers may
            // have set.
            tag(nodes, ScopeOrigin::attributeGroupReference(content.reference));
            return nodes;
        }
    };
    return std::visit(Builder{*this, path}, deferred.content);
}

} // namespace XSDComposer
