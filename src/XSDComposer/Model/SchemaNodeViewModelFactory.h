#pragma once

#include "XSDComposer/Model/Ancestors.h"
#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include "SchemaEngine/TypeResolving.h"
#include "XMLApiKit/XMLSchema.h"
#include "XMLApiKit/XSDSchemaNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace XSDComposer {

struct DeferredChildren;

// Builds the composer's diagram nodes from a schema model, answering references
// through a type resolver and, for the document being edited, attaching to each node
// the changeable wrapper of the XML element it came from. Made for one task (a load,
// a rebuild, one imported schema, one lazy load) and then dropped; `warnings` gathers
// the problems everything it built met.
//
// The tree is built one level at a time. The global definitions come without
// children; loadChildren() builds a node's children, and each of them records what
// is left to build below it (DeferredChildren) until it is loaded in turn. So no
// build recurses on the structure of the schema, and a schema whose references fan
// out (a group used twice at each of many levels) costs only the levels someone
// opens. The tree a node's loads produce is the one a whole build would make: cycles
// are cut by the "..." placeholder where a definition already open on the path comes
// again, keyed as "element:ref", "complexType:T", "group:ref" and so on. Only the
// warning an element declaration shows is narrower: the last problem met while its
// own children were built, not one from deeper levels that are not built yet.
//
// Records found through the resolver that the factory's own schema does not declare
// (an imported or included definition) are foreign: the nodes built for and below
// them are read-only, and none of them is matched with the edited document's XML
// tree, whose offsets belong to another text.
//
// No operation fails: an unresolved name becomes a warning text beginning
// "Unresolved ". Main thread only, like the nodes.
class SchemaNodeViewModelFactory {
public:
    // The most nodes one loadChildren(node, depth) builds before it stops opening
    // further levels; what it leaves is loaded when it is opened.
    static constexpr std::size_t maximumNodesPerLoad = 10'000;

    // Without a schema node (an imported schema) nothing is matched with an XML tree.
    SchemaNodeViewModelFactory(XMLApiKit::XMLSchema schema, std::shared_ptr<const SchemaEngine::TypeResolving> resolver,
                               std::optional<XMLApiKit::XSDSchemaNode> schemaNode = std::nullopt);

    const XMLApiKit::XMLSchema& schema() const { return schema_; }
    const SchemaEngine::TypeResolving& resolver() const { return *resolver_; }
    // The problems met so far, in the order met.
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::optional<XMLApiKit::XSDSchemaNode>& schemaNode() const { return schemaNode_; }
    // The schema document's elements by the offset of their opening tag; empty without
    // a schema node.
    const std::unordered_map<std::int64_t, XMLApiKit::XMLElementRef>& domElementsByOffset() const {
        return domElementsByOffset_;
    }
    // The names of the schema's global elements, named types, groups and attribute groups.
    const std::unordered_set<std::string>& primaryNames() const { return primaryNames_; }
    // The prefix of the XML Schema namespace on the schema element ("xs" when it binds
    // none; empty when the namespace is the default one), by which children of XML
    // elements are recognised.
    const std::string& xsdPrefix() const { return xsdPrefix_; }

    // ---- Shared helpers ----

    // A new wrapper around the element whose opening tag starts at the range's start
    // offset; nothing without a range or such an element. Two lookups give two
    // wrappers of one element.
    template <class Wrapper>
    std::optional<Wrapper> domWrapper(const std::optional<XMLApiKit::SourceRange>& range) const {
        if (auto element = indexedElement(range)) return Wrapper(std::move(element));
        return std::nullopt;
    }

    // The "..." node that stands alone below a definition already open on the path.
    static SchemaNodeRef makeCircularReferencePlaceholder();
    // "min..max" with "*" for unbounded; nothing for exactly once.
    static std::optional<std::string> occurrenceText(std::int64_t min, const XMLApiKit::XSDOccurrence& max);
    // Marks the nodes and everything below them read-only.
    static void markReadOnly(const std::vector<SchemaNodeRef>& nodes);

    // ---- Global definitions and lazy loading ----

    // Elements, types (complex and simple in document order), groups, attribute
    // groups, then attributes. With `lazy` the definitions come without children.
    std::vector<SchemaNodeRef> makeGlobalDefinitions(bool lazy);
    std::vector<SchemaNodeRef> makeLazyGlobalDefinitions() { return makeGlobalDefinitions(true); }
    std::vector<SchemaNodeRef> makeGlobalDefinitions() { return makeGlobalDefinitions(false); }
    std::vector<SchemaNodeRef> makeElementNodes(const std::vector<XMLApiKit::XSDElement>& elements, bool lazy);
    // Types without a name are left out.
    std::vector<SchemaNodeRef> makeTypeNodes(const std::vector<XMLApiKit::XSDType>& types, bool lazy);
    std::vector<SchemaNodeRef> makeGroupNodes(const std::vector<XMLApiKit::XSDGroup>& groups, bool lazy);
    std::vector<SchemaNodeRef> makeAttributeGroupNodes(const std::vector<XMLApiKit::XSDAttributeGroup>& groups,
                                                       bool lazy);
    std::vector<SchemaNodeRef> makeGlobalAttributeNodes();

    // Builds the node's children unless they are loaded; marks them loaded in any case.
    void loadChildren(const SchemaNodeRef& node);
    // Loads the node and the nodes below it down to `depth` levels (the node's own
    // level being 0), so that expanding it to that depth shows every level. Stops
    // early, with a warning, once `maximumNodesPerLoad` nodes were built; returns
    // whether every level was loaded.
    bool loadChildren(const SchemaNodeRef& node, std::int64_t depth);
    // The node of the global element the resolver finds by that name, with its children.
    SchemaNodeRef makeElementNode(std::string_view name);

    // ---- Elements ----

    // A declaration or a reference (`ref`), inside a content model or global.
    SchemaNodeRef makeElementNode(const XMLApiKit::XSDElement& declaration, const Ancestors& ancestors, bool lazy);
    // The children an element takes from its complex type: one level of them.
    std::vector<SchemaNodeRef> makeTypeChildren(const XMLApiKit::XSDElement& declaration, const Ancestors& ancestors);

    // ---- Types, groups and content models ----

    SchemaNodeRef makeComplexTypeNode(const XMLApiKit::XSDComplexType& type, std::string name,
                                      const Ancestors& ancestors, bool lazy);
    SchemaNodeRef makeSimpleTypeNode(const XMLApiKit::XSDSimpleType& type, std::string name,
                                     const Ancestors& ancestors = {});
    SchemaNodeRef makeGroupNode(const XMLApiKit::XSDGroup& group, const Ancestors& ancestors, bool lazy);
    // The type's attribute section, its base types' content for a derivation, and
    // its content model. With an origin, every node of the result is tagged with it as
    // its nested scope (and leaves the attribute section).
    std::vector<SchemaNodeRef> makeComplexContent(const XMLApiKit::XSDComplexType& type, const Ancestors& ancestors,
                                                  const std::optional<ScopeOrigin>& scopeOrigin);
    // The content a derivation takes from its base, tagged with the origin.
    std::vector<SchemaNodeRef> makeBaseTypeNodes(std::string_view baseName, const ScopeOrigin& scopeOrigin,
                                                 const Ancestors& ancestors);
    std::vector<SchemaNodeRef>
    makeAttributeChildren(const std::vector<XMLApiKit::XSDAttribute>& attributes,
                          const std::vector<XMLApiKit::XSDAttributeGroupReference>& attributeGroupRefs,
                          const std::optional<XMLApiKit::XSDAnyAttribute>& anyAttribute, const Ancestors& ancestors);
    std::vector<SchemaNodeRef> makeContentNodes(const XMLApiKit::XSDComplexContent& content, const Ancestors& ancestors);
    // A sequence, choice or all node; its particles load with it.
    SchemaNodeRef makeCompositorNode(SchemaNodeKind kind, const std::vector<XMLApiKit::XSDParticle>& particles,
                                     const Ancestors& ancestors);
    std::vector<SchemaNodeRef> makeParticleNodes(const std::vector<XMLApiKit::XSDParticle>& particles,
                                                 const Ancestors& ancestors);
    // The compositor's occurrence, read from its XML element's minOccurs and maxOccurs.
    void updateCompositorOccurrence(SchemaNodeViewModel& node) const;

    // ---- Attributes, attribute groups and wildcards ----

    SchemaNodeRef makeAttributeNode(const XMLApiKit::XSDAttribute& attribute, const Ancestors& ancestors = {});
    std::vector<SchemaNodeRef> makeAttributeNodes(const std::vector<XMLApiKit::XSDAttribute>& attributes,
                                                  const Ancestors& ancestors = {});
    SchemaNodeRef makeAttributeGroupNode(const XMLApiKit::XSDAttributeGroup& group, const Ancestors& ancestors,
                                         bool lazy);
    SchemaNodeRef makeAttributeGroupReferenceNode(const XMLApiKit::XSDAttributeGroupReference& reference,
                                                  const Ancestors& ancestors);
    // The attribute group references among the element's children (only the XML tree
    // keeps those of an attribute group).
    std::vector<SchemaNodeRef> makeNestedAttributeGroupReferences(const XMLApiKit::XMLElement& element,
                                                                  const Ancestors& ancestors);
    // The first attribute wildcard among the element's children; null without one.
    SchemaNodeRef makeAnyAttributeNode(const XMLApiKit::XMLElement& element) const;
    SchemaNodeRef makeAnyAttributeNode(const XMLApiKit::XSDAnyAttribute& wildcard, const Ancestors& ancestors = {}) const;
    SchemaNodeRef makeAnyNode(const XMLApiKit::XSDAnyElement& wildcard, const Ancestors& ancestors = {}) const;

    // ---- View state and compositor elements ----

    // Carries expansion, selection, read-only marks, frames and loaded children from
    // each old node to the new node with the same state key; returns `fresh`.
    static std::vector<SchemaNodeRef> carryOverViewState(const std::vector<SchemaNodeRef>& old,
                                                         const std::vector<SchemaNodeRef>& fresh);
    static void transferViewState(const SchemaNodeRef& from, const SchemaNodeRef& to);
    // The first compositor element named with the factory's prefix and `localName`
    // below `root`, depth first in document order, that has a direct child element
    // whose opening tag starts at `offset`; null when there is none.
    XMLApiKit::XMLElementRef findCompositorElement(std::string_view localName, std::int64_t offset,
                                                   const XMLApiKit::XMLElement& root) const;

private:
    // What an element's type brings: nodes built at once (none, or the placeholder),
    // or content left for a later load.
    struct TypeContent {
        std::vector<SchemaNodeRef> nodes;
        std::shared_ptr<DeferredChildren> deferred;
    };

    XMLApiKit::XMLElementRef indexedElement(const std::optional<XMLApiKit::SourceRange>& range) const;
    // The same lookups on a path: nothing is matched on a foreign one.
    XMLApiKit::XMLElementRef indexedElement(const Ancestors& path, const std::optional<XMLApiKit::SourceRange>& range) const;
    template <class Wrapper>
    std::optional<Wrapper> domWrapper(const Ancestors& path, const std::optional<XMLApiKit::SourceRange>& range) const {
        if (auto element = indexedElement(path, range)) return Wrapper(std::move(element));
        return std::nullopt;
    }
    // The compositor element holding the element whose tag starts at `offset`.
    XMLApiKit::XMLElementRef compositorElementAround(std::string_view localName, std::int64_t offset) const;

    // Whether the factory's own schema declares the record the resolver returned.
    bool declares(const XMLApiKit::XSDElement& element) const;
    bool declares(const XMLApiKit::XSDComplexType& type) const;
    bool declares(const XMLApiKit::XSDGroup& group) const;
    bool declares(const XMLApiKit::XSDAttributeGroup& group) const;

    // A new node; read-only on a foreign path.
    SchemaNodeRef makeNode(SchemaNodeKind kind, std::string name, const Ancestors& path,
                           std::optional<std::string> typeName = std::nullopt,
                           std::optional<std::string> occurrenceText = std::nullopt) const;
    SchemaNodeRef makePlaceholder(const Ancestors& path) const;
    // A node for a reference as written.
    SchemaNodeRef makeReferenceNode(SchemaNodeKind kind, const std::string& ref, const Ancestors& path,
                                    std::optional<std::string> occurrenceText = std::nullopt) const;
    // Whether the reference's definition is already open on the path; the node then
    // holds only the placeholder.
    bool cutsCycle(SchemaNodeViewModel& node, const std::string& key, const Ancestors& path) const;
    // A reference that resolves nowhere: the text goes to the node and the warnings.
    void reportUnresolved(SchemaNodeViewModel& node, std::string text);
    void warn(std::string text) { warnings_.push_back(std::move(text)); }
    // The type name of a named reference; nothing for an inline type or none.
    static std::optional<std::string> namedType(const std::optional<XMLApiKit::XSDTypeReference>& type) {
        if (type && type->asNamed()) return *type->asNamed();
        return std::nullopt;
    }
    static void append(std::vector<SchemaNodeRef>& nodes, std::vector<SchemaNodeRef> more) {
        nodes.insert(nodes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    // Leaves the node's children for a later load.
    template <class Content> void defer(SchemaNodeViewModel& node, Content content, const Ancestors& path) const;

    TypeContent typeContent(const XMLApiKit::XSDElement& declaration, const Ancestors& path);
    std::vector<SchemaNodeRef> build(const DeferredChildren& deferred, const Ancestors& path);
    std::vector<SchemaNodeRef> attributeGroupContent(const XMLApiKit::XSDAttributeGroup& group,
                                                     const XMLApiKit::XMLElement* element, const Ancestors& path);
    SchemaNodeRef makeGroupReferenceNode(const XMLApiKit::XSDGroupReference& reference, const Ancestors& path);
    void loadDefinitionChildren(SchemaNodeViewModel& node, const Ancestors& path);
    void loadElementChildren(SchemaNodeViewModel& node, const Ancestors& path);

    XMLApiKit::XMLSchema schema_;
    std::shared_ptr<const SchemaEngine::TypeResolving> resolver_;
    std::vector<std::string> warnings_;
    std::optional<XMLApiKit::XSDSchemaNode> schemaNode_;
    std::unordered_map<std::int64_t, XMLApiKit::XMLElementRef> domElementsByOffset_;
    // The parent of each indexed element but the root, by the element's offset.
    std::unordered_map<std::int64_t, XMLApiKit::XMLElementRef> parentsByOffset_;
    // False when two elements of the tree start at one offset (a tree changed since it
    // was read); the parent index is then not trusted.
    bool offsetsAreUnique_ = true;
    std::unordered_set<std::string> primaryNames_;
    // The positions of the schema's declarations in its lists, by name.
    std::unordered_multimap<std::string, std::size_t> elementsByName_;
    std::unordered_multimap<std::string, std::size_t> typesByName_;
    std::unordered_multimap<std::string, std::size_t> groupsByName_;
    std::unordered_multimap<std::string, std::size_t> attributeGroupsByName_;
    std::string xsdPrefix_;
};

} // namespace XSDComposer
