// The global definitions of a schema, and loading a node's children when they are needed.
#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "XSDComposer/Model/DeferredChildren.h"

#include "SchemaEngine/QualifiedNames.h"
#include "XMLApiKit/XSDNodeSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <unordered_map>
#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// Q_ASSERT_X is compiled out when QT_NO_DEBUG is defined. The check also passes when no
// application object exists yet.
void assertMainThread() {
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "SchemaNodeViewModelFactory", "diagram nodes are built on the main thread");
}

// Whether a weak link names the same tree as a strong one, even once that tree is gone.
bool sameDocument(const std::weak_ptr<XMLElement>& recorded, const XMLElementRef& current) {
    // Equivalent ownership in both directions means both pointers share one control block. That
    // block outlives the tree, so a dead weak pointer still matches. Two empty pointers also
    // compare as the same, so a deferral recorded with no document matches a factory that has
    // none.
    return !recorded.owner_before(current) && !current.owner_before(recorded);
}

} // namespace

// Kinds are appended in a fixed order: elements, types, groups, attribute groups, then global
// attributes. Within each kind the schema's order is kept.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeGlobalDefinitions(bool lazy) {
    std::vector<SchemaNodeRef> nodes;
    append(nodes, makeElementNodes(schema_.elements, lazy));
    append(nodes, makeTypeNodes(schema_.types, lazy));
    append(nodes, makeGroupNodes(schema_.groups, lazy));
    append(nodes, makeAttributeGroupNodes(schema_.attributeGroups, lazy));
    append(nodes, makeGlobalAttributeNodes());
    return nodes;
}

// Each element starts from an empty ancestor path.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeElementNodes(const std::vector<XSDElement>& elements,
                                                                        bool lazy) {
    assertMainThread();
    std::vector<SchemaNodeRef> nodes;
    nodes.reserve(elements.size());
    for (const auto& element : elements) {
        // Eager construction can still leave the element's type content deferred, because
        // typeContent always defers it. The following loadChildren call builds that content.
        nodes.push_back(makeElementNode(element, {}, lazy));
        // Built eagerly, a global element comes with its children like the other kinds.
        if (!lazy) loadChildren(nodes.back());
    }
    return nodes;
}

// Unnamed types are skipped. A complex type may be lazy. Anything that is not complex is taken as
// simple and is always built complete.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeTypeNodes(const std::vector<XSDType>& types, bool lazy) {
    assertMainThread();
    std::vector<SchemaNodeRef> nodes;
    for (const auto& type : types) {
        if (!type.name()) continue;
        if (const XSDComplexType* complex = type.asComplex())
            nodes.push_back(makeComplexTypeNode(*complex, *type.name(), {}, lazy));
        else
            nodes.push_back(makeSimpleTypeNode(*type.asSimple(), *type.name()));
    }
    return nodes;
}

std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeGroupNodes(const std::vector<XSDGroup>& groups, bool lazy) {
    assertMainThread();
    std::vector<SchemaNodeRef> nodes;
    nodes.reserve(groups.size());
    for (const auto& group : groups) nodes.push_back(makeGroupNode(group, {}, lazy));
    return nodes;
}

std::vector<SchemaNodeRef>
SchemaNodeViewModelFactory::makeAttributeGroupNodes(const std::vector<XSDAttributeGroup>& groups, bool lazy) {
    assertMainThread();
    std::vector<SchemaNodeRef> nodes;
    nodes.reserve(groups.size());
    for (const auto& group : groups) nodes.push_back(makeAttributeGroupNode(group, {}, lazy));
    return nodes;
}

// Global attributes are built complete, with no ancestors and no required text. The wrapper is
// attached afterwards, from the schema's own XML tree.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeGlobalAttributeNodes() {
    std::vector<SchemaNodeRef> nodes;
    std::unordered_map<std::string, SchemaNodeRef> firstByName;
    for (const auto& attribute : schema_.attributes) {
        auto node = makeNode(SchemaNodeKind::attribute, attribute.name, {}, namedType(attribute.type));
        node->setChildrenLoaded(true);
        // emplace keeps an existing entry, so a repeated name stays mapped to its first node, and
        // later nodes with that name get no wrapper.
        firstByName.emplace(attribute.name, node);
        nodes.push_back(std::move(node));
    }
    // With no schema element in the tree, no global attribute gets a wrapper.
    if (schemaNode_ && schemaNode_->element()) {
        // The records are not kept; each node is led to its declaration through the
        // XML tree instead. Of several declarations with one name, the last one's
        // element is attached to the first node.
        const std::string tag = xsdName(xsdPrefix_, "attribute");
        for (const auto& child : schemaNode_->element()->children()) {
            const XMLElement* element = child.asElement();
            if (!element || element->name() != tag) continue;
            const std::string* name = element->attribute("name");
            if (!name) continue;
            if (auto node = firstByName.find(*name); node != firstByName.end())
                node->second->setWrapperAttribute(XSDAttributeNode(child.element()));
        }
    }
    return nodes;
}

// Returns null when the resolver finds no element of that name. Otherwise the element is built
// eagerly from an empty path, marked foreign when this schema does not declare it, and its
// deferred type content is loaded at once.
SchemaNodeRef SchemaNodeViewModelFactory::makeElementNode(std::string_view name) {
    auto found = resolver_->element(name);
    if (!found) return nullptr;
    auto node = makeElementNode(*found, Ancestors().foreign(!declares(*found)), false);
    loadChildren(node);
    return node;
}

// ---- Lazy loading ----

void SchemaNodeViewModelFactory::loadChildren(const SchemaNodeRef& node) {
    // A loaded node is left alone, so repeated calls build nothing new.
    if (node->areChildrenLoaded()) return;
    const auto deferred = node->deferredChildren();
    const XMLElementRef document = schemaNode_ ? schemaNode_->element() : nullptr;
    // Below a read-only node everything is foreign; so is what was matched with
    // another XML tree than this factory's (a tree since replaced, or none).
    const bool foreign = node->isReadOnly() || (deferred && !sameDocument(deferred->document, document));
    // The path comes from the deferral, or is empty when the node has none, and then the computed
    // foreign flag is applied.
    const Ancestors path = (deferred ? deferred->ancestors : Ancestors()).foreign(foreign);

    const auto before = warnings_.size();
    // A node with no deferral, or with a Definition marker, is loaded according to its kind. Every
    // other variant goes to build.
    if (!deferred || std::holds_alternative<DeferredChildren::Definition>(deferred->content))
        loadDefinitionChildren(*node, path);
    else
        node->setChildren(build(*deferred, path));
    // An element declaration shows the last problem its content met.
    if (node->kind() == SchemaNodeKind::element && !node->isReference() && warnings_.size() > before)
        node->setWarning(warnings_.back());
    // The node is marked loaded and its deferral dropped even when nothing was added or a
    // reference failed to resolve. A failure is therefore not retried on later expansion.
    node->setChildrenLoaded(true);
    node->setDeferredChildren(nullptr);
}

void SchemaNodeViewModelFactory::loadDefinitionChildren(SchemaNodeViewModel& node, const Ancestors& path) {
    // A definition's children start a path of their own: only the foreign mark carries over.
    const Ancestors start = Ancestors().foreign(path.isForeign());
    switch (node.kind().kind()) {
    case SchemaNodeKind::element: loadElementChildren(node, start); return;
    case SchemaNodeKind::complexType:
        if (const auto* type = node.xsdComplexType())
            node.setChildren(makeComplexContent(*type, start.adding("complexType:" + node.name()), std::nullopt));
        return;
    case SchemaNodeKind::group: {
        const auto* group = node.xsdGroup();
        if (!group) return;
        if (!node.isReference()) {
            node.setChildren(makeContentNodes(group->content, start.adding("group:" + node.name())));
            return;
        }
        // A reference keeps what marks its content: the enclosure of the reference and,
        // for a group the schema does not declare, the read-only mark.
        const std::string ref = node.referenceName().value_or(node.name());
        const auto content = start.adding("group:" + ref).foreign(!declares(*group));
        if (content.isForeign()) node.setReadOnly(true);
        auto nodes = makeContentNodes(group->content, content);
        for (const auto& child : nodes) child->setScopeOrigin(ScopeOrigin::groupReference(ref));
        node.setChildren(std::move(nodes));
        return;
    }
    case SchemaNodeKind::attributeGroup: {
        const auto* group = node.xsdAttributeGroup();
        if (!group) return;
        const auto& wrapper = node.wrapperAttributeGroup();
        if (!node.isReference()) {
            node.setChildren(attributeGroupContent(*group, wrapper ? wrapper->element().get() : nullptr,
                                                   start.adding("attributeGroup:" + node.name())));
            return;
        }
        const std::string ref = node.referenceName().value_or(node.name());
        // The key is built from the local part, as in makeAttributeGroupReferenceNode, so a
        // prefixed and an unprefixed reference both detect a cycle through the same key.
        const auto content =
            start.adding("attributeGroup:" + std::string(SchemaEngine::localPart(ref))).foreign(!declares(*group));
        if (content.isForeign()) node.setReadOnly(true);
        auto nodes = attributeGroupContent(*group, wrapper ? wrapper->element().get() : nullptr, content);
        for (const auto& child : nodes) child->setScopeOrigin(ScopeOrigin::attributeGroupReference(ref));
        node.setChildren(std::move(nodes));
        return;
    }
    default: return; // attributes, simple types, compositors and wildcards have nothing to load
    }
}

// A local declaration takes its children from its type. A ref is resolved again here, because lazy
// construction resolved it only for the type name and the read-only mark.
void SchemaNodeViewModelFactory::loadElementChildren(SchemaNodeViewModel& node, const Ancestors& path) {
    const XSDElement* element = node.xsdElement();
    if (!element) return;
    if (!element->ref) {
        node.setChildren(makeTypeChildren(*element, path));
        return;
    }
    const std::string& ref = *element->ref;
    auto found = resolver_->element(ref);
    if (!found) {
        // This is where a lazily built reference reports that it cannot be resolved.
        reportUnresolved(node, "Unresolved element reference '" + ref + "'");
        return;
    }
    const auto content = path.foreign(!declares(*found));
    node.setChildren(makeTypeChildren(*found, content));
    node.setTypeName(namedType(found->type));
    if (content.isForeign()) node.setReadOnly(true);
}

// Expands breadth-first through at most depth levels: a depth of 1 loads only node, and 0 loads
// nothing. The budget is checked before loading each unloaded node, so the last load can pass it.
// For example, with a limit of 500 and 480 built, a node adding 50 brings the total to 530, and
// the next unloaded node stops the expansion with a warning and a result of false.
bool SchemaNodeViewModelFactory::loadChildren(const SchemaNodeRef& node, std::int64_t depth) {
    std::vector<SchemaNodeRef> level{node};
    std::size_t built = 0;
    for (std::int64_t levelIndex = 0; levelIndex < depth && !level.empty(); ++levelIndex) {
        std::vector<SchemaNodeRef> next;
        for (const auto& member : level) {
            if (!member->areChildrenLoaded()) {
                if (built >= maximumNodesPerLoad) {
                    warn("Expansion stopped after " + std::to_string(maximumNodesPerLoad) +
                         " nodes; the nodes left closed load when they are opened");
                    return false;
                }
                loadChildren(member);
                built += member->children().size();
            }
            // Children of nodes that were already loaded are descended into as well, without
            // counting toward the budget.
            next.insert(next.end(), member->children().begin(), member->children().end());
        }
        level = std::move(next);
    }
    return true;
}

} // namespace XSDComposer
