#pragma once

#include "SchemaEngine/ResolvedSchemaSet.h"
#include "SchemaEngine/TypeResolving.h"
#include "SchemaEngine/XSDTypeResolver.h"
#include "XMLApiKit/StringDictionary.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SchemaEngine {

// Type lookup across a schema set. Each schema gets its own XSDTypeResolver, filed
// into one of four groups: the primary; imported, by namespace; included (the
// primary's own target namespace); unqualified (no namespace at all). A lookup asks
// them in one fixed order:
//   1. type() only: a prefixed built-in type name gives the built-in value at once;
//   2. a name whose prefix points to an imported namespace: that namespace's schemas,
//      with the local name;
//   3. the primary, the included and the unqualified schemas, with the whole name;
//   4. the primary and the included schemas again with the fallback local name (the
//      last non-empty piece between colons) when it differs from the name;
//   5. every imported schema, in allImportedResolvers() order, with the fallback
//      local name.
// The first answer wins. A name made only of colons has no fallback local name and is
// found by steps 1 to 3 or not at all.
//
// A value: copies share the immutable set and may be used on any thread at once.
class MultiSchemaTypeResolver final : public TypeResolving {
public:
    // The imported schemas of one namespace, in set order.
    struct NamespaceResolvers {
        std::string namespaceName;
        std::vector<XSDTypeResolver> resolvers;
    };

    // Where a prefixed name points among the imported namespaces.
    struct ImportedName {
        std::string namespaceName;
        std::string localName;
        friend bool operator==(const ImportedName&, const ImportedName&) = default;
    };

    // `documentNamespaceDeclarations`: the instance document's prefix bindings (may be
    // empty); the primary schema's own bindings are asked first.
    explicit MultiSchemaTypeResolver(ResolvedSchemaSet schemaSet,
                                     XMLApiKit::StringDictionary documentNamespaceDeclarations = {});

    const ResolvedSchemaSet& schemaSet() const { return *schemaSet_; }
    const XMLApiKit::StringDictionary& documentNamespaceDeclarations() const { return documentNamespaceDeclarations_; }
    const XSDTypeResolver& primaryResolver() const { return primaryResolver_; }
    // In the order in which each namespace first appears in the set's imported list.
    const std::vector<NamespaceResolvers>& importedResolvers() const { return importedResolvers_; }
    const std::vector<XSDTypeResolver>& includedResolvers() const { return includedResolvers_; }
    const std::vector<XSDTypeResolver>& unqualifiedResolvers() const { return unqualifiedResolvers_; }

    // The resolvers of every imported namespace, namespace by namespace in the order of
    // each namespace's first appearance in the set, each namespace's in set order.
    // Fixed so that results that draw on several namespaces are deterministic.
    std::vector<XSDTypeResolver> allImportedResolvers() const;

    // The imported namespace and local name that a prefixed name points to. Nothing
    // for an unprefixed name, for the prefixes "xs" and "xsd" (whatever they are bound
    // to), for an unbound prefix and for one bound to the primary's target namespace.
    std::optional<ImportedName> importedNamespaceAndLocalName(std::string_view name) const;

    // A resolver over another primary schema with the same imported schemas and
    // document bindings, for a primary whose text changed.
    MultiSchemaTypeResolver replacingPrimary(XMLApiKit::XMLSchema primary) const;

    std::optional<XMLApiKit::XSDElement> element(std::string_view name) const override;
    std::optional<XMLApiKit::XSDType> type(std::string_view name) const override;
    std::optional<XMLApiKit::XSDGroup> group(std::string_view name) const override;
    std::optional<XMLApiKit::XSDAttributeGroup> attributeGroup(std::string_view name) const override;
    std::optional<XMLApiKit::XSDAttribute> attribute(std::string_view name) const override;
    // The primary's, the included, the unqualified, then the imported schemas' global
    // elements in allImportedResolvers() order, without de-duplication.
    std::vector<XMLApiKit::XSDElement> globalElements() const override;

private:
    template <class Record>
    std::optional<Record> lookUp(std::string_view name,
                                 std::optional<Record> (XSDTypeResolver::*lookup)(std::string_view) const) const;

    std::shared_ptr<const ResolvedSchemaSet> schemaSet_;
    XMLApiKit::StringDictionary documentNamespaceDeclarations_;
    XSDTypeResolver primaryResolver_;
    std::vector<NamespaceResolvers> importedResolvers_;
    std::vector<XSDTypeResolver> includedResolvers_;
    std::vector<XSDTypeResolver> unqualifiedResolvers_;
};

} // namespace SchemaEngine
