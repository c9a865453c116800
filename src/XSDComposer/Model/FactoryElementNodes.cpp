// Element nodes, element references and the content an element takes from its type.
#include "XSDComposer/Model/SchemaNodeViewModelFactory.h"

#include "XSDComposer/Model/DeferredChildren.h"

#include <utility>

namespace XSDComposer {

using namespace XMLApiKit;

SchemaNodeRef SchemaNodeViewModelFactory::makeElementNode(const XSDElement& declaration, const Ancestors& ancestors,
                                                          bool lazy) {
    const bool isReference = declaration.ref.has_value();
    auto node = makeNode(SchemaNodeKind::element, isReference ? *declaration.ref : declaration.name, ancestors,
                         isReference ? std::nullopt : namedType(declaration.type),
                         occurrenceText(declaration.minOccurs, declaration.maxOccurs));
    node->setXSDElement(declaration);
    // A reference's wrapper is the referencing element itself.
    node->setWrapperElement(domWrapper<XSDElementNode>(ancestors, declaration.sourceRange));

    auto takeContent = [&node](TypeContent content) {
        if (content.deferred) {
            node->setDeferredChildren(std::move(content.deferred));
            return;
        }
        node->setChildren(std::move(content.nodes));
        node->setChildrenLoaded(true);
    };

    if (!isReference) {
        if (lazy) {
            defer(*node, DeferredChildren::Definition{}, ancestors);
            return node;
        }
        const auto before = warnings_.size();
        takeContent(typeContent(declaration, ancestors));
        if (warnings_.size() > before) node->setWarning(warnings_.back());
        return node;
    }

    const std::string& ref = *declaration.ref;
    node->setReference(true);
    node->setReferenceName(ref);
    if (lazy) {
        // Resolved only for the type shown and the read-only mark; an unresolved
        // reference is reported when the children are loaded.
        if (auto found = resolver_->element(ref)) {
            node->setTypeName(namedType(found->type));
            if (!declares(*found)) node->setReadOnly(true);
        }
        defer(*node, DeferredChildren::Definition{}, ancestors);
        return node;
    }
    std::string key = "element:" + ref;
    if (cutsCycle(*node, key, ancestors)) return node;
    auto found = resolver_->element(ref);
    if (!found) {
        reportUnresolved(*node, "Unresolved element reference '" + ref + "'");
        return node;
    }
    const auto path = ancestors.adding(std::move(key)).foreign(!declares(*found));
    takeContent(typeContent(*found, path));
    node->setTypeName(namedType(found->type));
    if (path.isForeign()) node->setReadOnly(true);
    return node;
}

SchemaNodeViewModelFactory::TypeContent SchemaNodeViewModelFactory::typeContent(const XSDElement& declaration,
                                                                                const Ancestors& path) {
    if (!declaration.type) return {};
    auto resolved = resolver_->resolveType(declaration.type);
    if (!resolved) {
        // Only a named reference can fail to resolve.
        const std::string* name = declaration.type->asNamed();
        warn("Unresolved type '" + (name ? *name : std::string()) + "' on element '" + declaration.name + "'");
        return {};
    }
    const XSDComplexType* type = resolved->asComplex();
    if (!type) return {};
    // An anonymous type is keyed by its element's name.
    std::string key = "complexType:" + (type->name ? *type->name : declaration.name);
    if (path.contains(key)) return {{makePlaceholder(path)}, nullptr};
    // A named type the schema does not declare is an imported one; an anonymous type
    // belongs to its element's schema.
    const auto contentPath = path.adding(std::move(key)).foreign(type->name && !declares(*type));
    auto deferred = std::make_shared<DeferredChildren>(
        DeferredChildren{DeferredChildren::TypeContent{*type}, contentPath, {}});
    if (schemaNode_) deferred->document = schemaNode_->element();
    return {{}, std::move(deferred)};
}

std::vector<SchemaNodeRef> SchemaNodeViewModelFactory::makeTypeChildren(const XSDElement& declaration,
                                                                        const Ancestors& ancestors) {
    auto content = typeContent(declaration, ancestors);
    return content.deferred ? build(*content.deferred, content.deferred->ancestors) : std::move(content.nodes);
}

} // namespace XSDComposer
