// Attribute, attribute-group and wildcard nodes.
#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "XSDComposer/Model/DeferredChildren.h"

#include "SchemaEngine/QualifiedNames.h"
#include "XMLApiKit/XSDNodeSupport.h"

#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

// Turns the required flag into the text shown beside an attribute node: "required" when set, and
// no text otherwise.
std::optional<std::string> requiredText(bool required) {
    return required ? std::optional<std::string>("required") : std::nullopt;
}

} // namespace

// A local declaration supplies its own name, type and record. A ref instead shows the global
// declaration that the resolver finds, while the wrapper still points at the referencing element's
// source range.
SchemaNodeRef SchemaNodeViewModelFactory::makeAttributeNode(const XSDAttribute& attribute, const Ancestors& ancestors) {
    if (!attribute.ref) {
        // The node shows the declared name and the type as namedType gives it. It carries
        // "required" only for use="required".
        auto node = makeNode(SchemaNodeKind::attribute, attribute.name, ancestors, namedType(attribute.type),
                             requiredText(attribute.use == XSDAttributeUse::required));
        node->setXSDAttribute(attribute);
        node->setWrapperAttribute(domWrapper<XSDAttributeNode>(ancestors, attribute.sourceRange));
        return node;
    }
    // A reference shows the global declaration but edits the referencing element.
    const std::string& ref = *attribute.ref;
    // Resolution may fail. The node is still built, using the ref as its name, with no type, and
    // with the referencing record.
    auto found = resolver_->attribute(ref);
    // The attribute counts as required if either side says so. For example, a reference with no
    // use of its own to a global marked required still shows "required".
    const bool required =
        attribute.use == XSDAttributeUse::required || (found && found->use == XSDAttributeUse::required);
    auto node = makeNode(SchemaNodeKind::attribute, ref, ancestors, found ? namedType(found->type) : std::nullopt,
                         requiredText(required));
    node->setReference(true);
    node->setReferenceName(ref);
    // When resolution succeeds the record is the global declaration, and otherwise it falls back
    // to the reference itself.
    node->setXSDAttribute(found ? *found : attribute);
    node->setWrapperAttribute(domWrapper<XSDAttributeNode>(ancestors, attribute.sourceRange));
    return node;
}

// Builds one node per attribute, in order, all under the same ancestors. An empty list gives an
// empty vector.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeAttributeNodes(const std::vector<XSDAttribute>& attributes,
                                                                          const Ancestors& ancestors) {
    std::vector<SchemaNodeRef> nodes;
    nodes.reserve(attributes.size());
    for (const auto& attribute : attributes) nodes.push_back(makeAttributeNode(attribute, ancestors));
    return nodes;
}

// Returns the group's own attributes first, then the nested attributeGroup references found in its
// XML element, then at most one anyAttribute wildcard.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::attributeGroupContent(const XSDAttributeGroup& group,
                                                                             const XMLElement* element,
                                                                             const Ancestors& path) {
    // The schema model keeps only the group's own attributes; its nested references
    // and its wildcard are read from its XML element.
    auto nodes = makeAttributeNodes(group.attributes, path);
    // Nested references and the wildcard are read only when the group's element is known and the
    // path is not foreign. Otherwise the group shows only the attributes kept in the model.
    if (element && !path.isForeign()) {
        auto nested = makeNestedAttributeGroupReferences(*element, path);
        nodes.insert(nodes.end(), nested.begin(), nested.end());
        if (auto wildcard = makeAnyAttributeNode(*element)) nodes.push_back(std::move(wildcard));
    }
    return nodes;
}

// Lazy mode defers a Definition marker, which loadDefinitionChildren later turns into this same
// content. Eager mode builds the content now. Both extend the path with "attributeGroup:<name>",
// so a reference back to this group inside its content is seen by cutsCycle.
SchemaNodeRef SchemaNodeViewModelFactory::makeAttributeGroupNode(const XSDAttributeGroup& group,
                                                                 const Ancestors& ancestors, bool lazy) {
    auto node = makeNode(SchemaNodeKind::attributeGroup, group.name, ancestors);
    node->setXSDAttributeGroup(group);
    node->setWrapperAttributeGroup(domWrapper<XSDAttributeGroupNode>(ancestors, group.sourceRange));
    if (lazy) {
        defer(*node, DeferredChildren::Definition{}, ancestors);
        return node;
    }
    const auto& wrapper = node->wrapperAttributeGroup();
    node->setChildren(attributeGroupContent(group, wrapper ? wrapper->element().get() : nullptr,
                                            ancestors.adding("attributeGroup:" + group.name)));
    // The node is marked loaded so that loadChildren leaves the content built here untouched.
    node->setChildrenLoaded(true);
    return node;
}

// The node's reference element is the referencing XML element itself. The group's content is only
// deferred here and built later by build.
SchemaNodeRef SchemaNodeViewModelFactory::makeAttributeGroupReferenceNode(const XSDAttributeGroupReference& reference,
                                                                          const Ancestors& ancestors) {
    const std::string& ref = reference.ref;
    auto node = makeReferenceNode(SchemaNodeKind::attributeGroup, ref, ancestors);
    node->setReferenceElement(indexedElement(ancestors, reference.sourceRange));
    // A prefixed and an unprefixed reference to one group share the key.
    std::string key = "attributeGroup:" + std::string(SchemaEngine::localPart(ref));
    // When cutsCycle reports true, the node is returned as it is, with no group record and no
    // deferred content. For example, "tns:addr" and "addr" both give the key
    // "attributeGroup:addr".
    if (cutsCycle(*node, key, ancestors)) return node;
    auto found = resolver_->attributeGroup(ref);
    // An unresolved reference is reported on the node, which keeps no group record and gets no
    // content.
    if (!found) {
        reportUnresolved(*node, "Unresolved attribute group reference '" + ref + "'");
        return node;
    }
    // The child path carries the key so that deeper references to the same group are caught. It is
    // marked foreign when this schema does not declare the group, and such a node becomes
    // read-only.
    const auto path = ancestors.adding(std::move(key)).foreign(!declares(*found));
    node->setXSDAttributeGroup(*found);
    node->setWrapperAttributeGroup(domWrapper<XSDAttributeGroupNode>(path, found->sourceRange));
    if (path.isForeign()) node->setReadOnly(true);
    const auto& wrapper = node->wrapperAttributeGroup();
    // The deferral holds the group, its XML element (possibly null) and the ref text. build later
    // uses that ref text to tag every child's scope origin.
    defer(*node,
          DeferredChildren::AttributeGroupContent{*found, wrapper ? wrapper->element() : nullptr, ref}, path);
    return node;
}

// Scans only the direct children of element. A child with a name is a definition, not a reference,
// and is skipped, as is one without a ref. Each reference that remains is given its child's source
// range.
std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeNestedAttributeGroupReferences(const XMLElement& element,
                                                                                          const Ancestors& ancestors) {
    const std::string tag = xsdName(xsdPrefix_, "attributeGroup");
    std::vector<SchemaNodeRef> nodes;
    for (const auto& child : element.children()) {
        const XMLElement* reference = child.asElement();
        if (!reference || reference->name() != tag || reference->attribute("name")) continue;
        const std::string* ref = reference->attribute("ref");
        if (!ref) continue;
        nodes.push_back(makeAttributeGroupReferenceNode(XSDAttributeGroupReference{*ref, reference->range()}, ancestors));
    }
    return nodes;
}

// Reads the wildcard from the XML rather than the model: the first anyAttribute child of element,
// or null if there is none. The text is processContents, or "strict" when that attribute is
// absent.
SchemaNodeRef SchemaNodeViewModelFactory::makeAnyAttributeNode(const XMLElement& element) const {
    auto wildcard = firstChildNamed(element, xsdName(xsdPrefix_, "anyAttribute"));
    if (!wildcard) return nullptr;
    const std::string* processContents = wildcard->attribute("processContents");
    auto node = makeNode(SchemaNodeKind::anyAttribute, "anyAttribute", {}, processContents ? *processContents : "strict");
    // The node holds the XML element found here directly instead of looking it up by source range.
    // It has no ancestors.
    node->setWildcardElement(std::move(wildcard));
    node->setChildrenLoaded(true);
    return node;
}

// Reads the wildcard from the schema model. The text comes from keywordText of its
// processContents, and the element is found through its source range under ancestors.
SchemaNodeRef SchemaNodeViewModelFactory::makeAnyAttributeNode(const XSDAnyAttribute& wildcard,
                                                               const Ancestors& ancestors) const {
    auto node = makeNode(SchemaNodeKind::anyAttribute, "anyAttribute", ancestors,
                         std::string(keywordText(wildcard.processContents)));
    node->setWildcardElement(indexedElement(ancestors, wildcard.sourceRange));
    node->setChildrenLoaded(true);
    return node;
}

// This node is not marked loaded. loadChildren later finds no deferral, hands it to
// loadDefinitionChildren, which adds nothing for this kind, and then marks it loaded.
SchemaNodeRef SchemaNodeViewModelFactory::makeAnyNode(const XSDAnyElement& wildcard, const Ancestors& ancestors) const {
    auto node = makeNode(SchemaNodeKind::any, "any", ancestors, std::nullopt,
                         occurrenceText(wildcard.minOccurs, wildcard.maxOccurs));
    node->setXSDAnyElement(wildcard);
    node->setWildcardElement(indexedElement(ancestors, wildcard.sourceRange));
    return node;
}

} // namespace XSDComposer
