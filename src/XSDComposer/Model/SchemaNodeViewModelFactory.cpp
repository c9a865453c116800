/*
 * Builds the factory's lookup indexes once and supplies the small node helpers that its tree
 * builders share. The constructor walks the edited schema document a single time. It maps each
 * element by the offset of its opening tag and records its parent, then indexes the schema's
 * declarations by name. Later lookups (indexedElement, compositorElementAround, declares) only
 * read these maps. Node helpers give each node a random id, mark it read-only on a foreign path,
 * cut cycles with the "..." placeholder, and record warnings or deferred content.
 */
#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "XSDComposer/Model/DeferredChildren.h"

#include "XMLApiKit/XSDNodeSupport.h"

#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// Maps each name to every position that carries it, so duplicate names keep all their positions; a
// record whose name function returns null, such as an unnamed type, gets no entry.
template <class Records, class NameOf>
void indexByName(const Records& records, std::unordered_multimap<std::string, std::size_t>& index, NameOf nameOf) {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (const std::string* name = nameOf(records[i])) index.emplace(*name, i);
}

// Whether a record equal to `record` stands in `records` under its name. Records the
// resolver copied from this schema share their boxed content with it, so the
// comparison of a match is quick.
template <class Record, class Records, class Get>
bool hasRecord(const std::unordered_multimap<std::string, std::size_t>& index, const std::string& name,
               const Records& records, const Record& record, Get get) {
    // Every position under the name is tried because the multimap keeps duplicates; only an equal
    // record counts, so a different definition with the same name is not declared.
    auto [first, last] = index.equal_range(name);
    for (auto entry = first; entry != last; ++entry)
        if (const Record* candidate = get(records[entry->second]); candidate && *candidate == record) return true;
    // Also reached when the name has no entry at all.
    return false;
}

} // namespace

SchemaNodeViewModelFactory::SchemaNodeViewModelFactory(XMLSchema schema,
                                                       std::shared_ptr<const SchemaEngine::TypeResolving> resolver,
                                                       std::optional<XSDSchemaNode> schemaNode)
    : schema_(std::move(schema)), resolver_(std::move(resolver)), schemaNode_(std::move(schemaNode)), xsdPrefix_("xs") {
    // Without a schema node or root element, xsdPrefix_ keeps "xs" and both offset maps stay
    // empty.
    if (schemaNode_ && schemaNode_->element()) {
        const XMLElementRef& root = schemaNode_->element();
        // The prefix the schema element binds to the XML Schema namespace, or none when
        // that is its default namespace: children are then written without one.
        xsdPrefix_ = schemaXSDPrefix(*root);
        // Depth first in document order, without recursion: schema documents may nest
        // their annotations arbitrarily deep.
        std::vector<std::pair<XMLElementRef, XMLElementRef>> pending{{root, nullptr}};
        while (!pending.empty()) {
            auto [element, parent] = std::move(pending.back());
            pending.pop_back();
            const auto offset = element->range().openingTagStart.offset;
            // A later element at an already indexed offset replaces the earlier one; the collision
            // clears offsetsAreUnique_, which makes compositorElementAround fall back to a full
            // search.
            auto [entry, inserted] = domElementsByOffset_.insert_or_assign(offset, element);
            if (!inserted) offsetsAreUnique_ = false;
            // The root is pushed with a null parent, so it alone has no parent entry.
            if (parent) parentsByOffset_.insert_or_assign(offset, parent);
            const auto& children = element->children();
            // Children are pushed in reverse so the first child is popped first, keeping document
            // order.
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                if (child->isElement()) pending.emplace_back(child->element(), element);
        }
    }

    auto name = [](const auto& record) -> const std::string* { return &record.name; };
    // Unnamed types yield null, so they appear neither in typesByName_ nor in primaryNames_.
    auto typeName = [](const XSDType& type) -> const std::string* { return type.name() ? &*type.name() : nullptr; };
    indexByName(schema_.elements, elementsByName_, name);
    indexByName(schema_.types, typesByName_, typeName);
    indexByName(schema_.groups, groupsByName_, name);
    indexByName(schema_.attributeGroups, attributeGroupsByName_, name);
    // primaryNames_ is the set of all index keys, so a name repeated within one list or shared
    // across lists is stored once.
    for (auto* index : {&elementsByName_, &typesByName_, &groupsByName_, &attributeGroupsByName_})
        for (const auto& [declared, position] : *index) primaryNames_.insert(declared);
}

// ---- Matching records with the XML tree ----

XMLElementRef SchemaNodeViewModelFactory::indexedElement(const std::optional<SourceRange>& range) const {
    // An empty map means no schema node, so every lookup answers null.
    if (!range || domElementsByOffset_.empty()) return nullptr;
    // Matching uses only the start offset: a range starting at 120 finds the element whose opening
    // tag starts at 120, whatever its name.
    auto entry = domElementsByOffset_.find(range->openingTagStart.offset);
    return entry == domElementsByOffset_.end() ? nullptr : entry->second;
}

XMLElementRef SchemaNodeViewModelFactory::indexedElement(const Ancestors& path,
                                                         const std::optional<SourceRange>& range) const {
    // The source range of an imported declaration points into another text; the
    // element at the same offset of this one is an unrelated element.
    return path.isForeign() ? nullptr : indexedElement(range);
}

XMLElementRef SchemaNodeViewModelFactory::compositorElementAround(std::string_view localName,
                                                                  std::int64_t offset) const {
    if (!schemaNode_ || !schemaNode_->element()) return nullptr;
    // With colliding offsets the parent map may name the wrong parent, so the tree is searched
    // instead.
    if (!offsetsAreUnique_) return findCompositorElement(localName, offset, *schemaNode_->element());
    // With one element per offset, the only compositor that can hold the element at
    // `offset` is its parent: the depth-first search would find that one or none.
    auto parent = parentsByOffset_.find(offset);
    // An offset with no parent entry is not indexed or belongs to the root; a parent that is the
    // schema element itself is not a compositor.
    if (parent == parentsByOffset_.end() || parent->second == schemaNode_->element()) return nullptr;
    // The parent counts only when its qualified name matches, for example "xs:sequence" with
    // prefix "xs" and local name "sequence".
    return parent->second->name() == xsdName(xsdPrefix_, localName) ? parent->second : nullptr;
}

bool SchemaNodeViewModelFactory::declares(const XSDElement& element) const {
    // Elements are compared against themselves; the other overloads differ only in how a candidate
    // is taken from its list.
    return hasRecord(elementsByName_, element.name, schema_.elements, element,
                     [](const XSDElement& candidate) { return &candidate; });
}

bool SchemaNodeViewModelFactory::declares(const XSDComplexType& type) const {
    // An unnamed type is never declared; asComplex yields null for a simple type, so a simple type
    // of the same name never matches.
    return type.name && hasRecord(typesByName_, *type.name, schema_.types, type,
                                  [](const XSDType& candidate) { return candidate.asComplex(); });
}

bool SchemaNodeViewModelFactory::declares(const XSDGroup& group) const {
    return hasRecord(groupsByName_, group.name, schema_.groups, group,
                     [](const XSDGroup& candidate) { return &candidate; });
}

bool SchemaNodeViewModelFactory::declares(const XSDAttributeGroup& group) const {
    return hasRecord(attributeGroupsByName_, group.name, schema_.attributeGroups, group,
                     [](const XSDAttributeGroup& candidate) { return &candidate; });
}

// ---- Nodes ----

SchemaNodeRef SchemaNodeViewModelFactory::makeNode(SchemaNodeKind kind, std::string name, const Ancestors& path,
                                                   std::optional<std::string> typeName,
                                                   std::optional<std::string> occurrenceText) const {
    // Each call draws a new random id, so building one declaration twice gives two distinct ids.
    auto node = SchemaNodeViewModel::make(Platform::UUID::random(), kind, std::move(name), std::move(typeName),
                                          std::move(occurrenceText));
    if (path.isForeign()) node->setReadOnly(true);
    return node;
}

SchemaNodeRef SchemaNodeViewModelFactory::makeCircularReferencePlaceholder() {
    auto node = SchemaNodeViewModel::make(Platform::UUID::random(), SchemaNodeKind::any, "...");
    // Marked loaded with no children, so loadChildren never tries to expand the placeholder.
    node->setCircularReference(true);
    node->setChildrenLoaded(true);
    return node;
}

SchemaNodeRef SchemaNodeViewModelFactory::makePlaceholder(const Ancestors& path) const {
    auto node = makeCircularReferencePlaceholder();
    if (path.isForeign()) node->setReadOnly(true);
    return node;
}

SchemaNodeRef SchemaNodeViewModelFactory::makeReferenceNode(SchemaNodeKind kind, const std::string& ref,
                                                            const Ancestors& path,
                                                            std::optional<std::string> occurrenceText) const {
    // The node is named by the ref exactly as written and carries no type name.
    auto node = makeNode(kind, ref, path, std::nullopt, std::move(occurrenceText));
    node->setReference(true);
    node->setReferenceName(ref);
    return node;
}

bool SchemaNodeViewModelFactory::cutsCycle(SchemaNodeViewModel& node, const std::string& key,
                                           const Ancestors& path) const {
    // The key has the form "group:ref". When it is already on the path, the node gets only the
    // placeholder and counts as loaded, so no later load descends into the cycle.
    if (!path.contains(key)) return false;
    node.setChildren({makePlaceholder(path)});
    node.setChildrenLoaded(true);
    return true;
}

void SchemaNodeViewModelFactory::reportUnresolved(SchemaNodeViewModel& node, std::string text) {
    // The text goes both to the node and to the factory's warning list; marking the node loaded
    // stops a later load from retrying the lookup.
    node.setWarning(text);
    warn(std::move(text));
    node.setChildrenLoaded(true);
}

template <class Content>
void SchemaNodeViewModelFactory::defer(SchemaNodeViewModel& node, Content content, const Ancestors& path) const {
    // The document root is attached only when a schema node exists; otherwise the deferred content
    // holds none.
    auto deferred = std::make_shared<DeferredChildren>(DeferredChildren{std::move(content), path, {}});
    if (schemaNode_) deferred->document = schemaNode_->element();
    node.setDeferredChildren(std::move(deferred));
}

// The template body lives here, so each content kind the builders defer needs an explicit
// instantiation for other files to link.
template void SchemaNodeViewModelFactory::defer(SchemaNodeViewModel&, DeferredChildren::Definition,
                                                const Ancestors&) const;
template void SchemaNodeViewModelFactory::defer(SchemaNodeViewModel&, DeferredChildren::TypeContent,
                                                const Ancestors&) const;
template void SchemaNodeViewModelFactory::defer(SchemaNodeViewModel&, DeferredChildren::Particles,
                                                const Ancestors&) const;
template void SchemaNodeViewModelFactory::defer(SchemaNodeViewModel&, DeferredChildren::GroupContent,
                                                const Ancestors&) const;
template void SchemaNodeViewModelFactory::defer(SchemaNodeViewModel&, DeferredChildren::AttributeGroupContent,
                                                const Ancestors&) const;

std::optional<std::string> SchemaNodeViewModelFactory::occurrenceText(std::int64_t min, const XSDOccurrence& max) {
    // Worked cases: min 0 with an unbounded max gives "0..*"; min 2 with bound 5 gives "2..5"; min
    // 1 with bound 1 gives nothing.
    const std::string maximum = max.isUnbounded() ? "*" : std::to_string(*max.bound());
    if (min == 1 && maximum == "1") return std::nullopt;
    return std::to_string(min) + ".." + maximum;
}

void SchemaNodeViewModelFactory::markReadOnly(const std::vector<SchemaNodeRef>& nodes) {
    // The reversed copy and popping from the back visit nodes in preorder without recursion, and
    // each child list is pushed in reverse for the same reason.
    std::vector<SchemaNodeRef> pending(nodes.rbegin(), nodes.rend());
    while (!pending.empty()) {
        SchemaNodeRef node = std::move(pending.back());
        pending.pop_back();
        node->setReadOnly(true);
        const auto& children = node->children();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

} // namespace XSDComposer
