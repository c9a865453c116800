/*
 * Resolves schema component names across a primary schema and the schemas it imports. The
 * constructor sorts the imported schemas into three buckets: ones without a namespace, ones
 * sharing the primary's target namespace, and groups for other namespaces, kept in the order their
 * namespaces first appear. Each lookup searches in a fixed order. A prefixed name whose prefix
 * maps to another namespace is tried first in that namespace's group under its local name. Then
 * the primary, included and unqualified schemas are tried with the name as written, and last a
 * local-name fallback. Type lookups try the built-in types first.
 */
#include "SchemaEngine/MultiSchemaTypeResolver.h"

#include <algorithm>

namespace SchemaEngine {

using namespace XMLApiKit;

namespace {

// The last non-empty piece of the name between colons; the name itself when it has
// no colon; nothing when it is made only of colons.
std::optional<std::string_view> fallbackLocalName(std::string_view name) {
    // Examples: "ab" gives "ab", "a:b::" gives "b", "ab:" gives "ab", and "::" gives nothing.
    if (name.find(':') == std::string_view::npos) return name;
    const auto end = name.find_last_not_of(':');
    if (end == std::string_view::npos) return std::nullopt;
    const auto colon = name.rfind(':', end);
    const auto start = colon == std::string_view::npos ? 0 : colon + 1;
    return name.substr(start, end + 1 - start);
}

} // namespace

MultiSchemaTypeResolver::MultiSchemaTypeResolver(ResolvedSchemaSet schemaSet,
                                                 StringDictionary documentNamespaceDeclarations)
    : schemaSet_(std::make_shared<const ResolvedSchemaSet>(std::move(schemaSet))),
      documentNamespaceDeclarations_(std::move(documentNamespaceDeclarations)),
      primaryResolver_(std::shared_ptr<const XMLSchema>(schemaSet_, &schemaSet_->primary)) {
    const auto& primaryNamespace = schemaSet_->primary.targetNamespace;
    for (const auto& entry : schemaSet_->imported) {
        // Each resolver shares ownership of the whole set, so no schema is copied.
        XSDTypeResolver resolver(std::shared_ptr<const XMLSchema>(schemaSet_, &entry.schema));
        // An explicit namespace on the entry wins over the schema's own target namespace.
        const auto& namespaceName = entry.namespaceName ? entry.namespaceName : entry.schema.targetNamespace;
        if (!namespaceName) {
            unqualifiedResolvers_.push_back(std::move(resolver));
        } else if (primaryNamespace && *namespaceName == *primaryNamespace) {
            includedResolvers_.push_back(std::move(resolver));
        } else {
            // Groups are found by linear search; a namespace seen again adds its resolver to the
            // existing group in set order.
            auto group = std::find_if(importedResolvers_.begin(), importedResolvers_.end(),
                                      [&](const NamespaceResolvers& g) { return g.namespaceName == *namespaceName; });
            if (group == importedResolvers_.end())
                group = importedResolvers_.insert(importedResolvers_.end(), NamespaceResolvers{*namespaceName, {}});
            group->resolvers.push_back(std::move(resolver));
        }
    }
}

// Flattened in group order, each group's resolvers in set order.
std::vector<XSDTypeResolver> MultiSchemaTypeResolver::allImportedResolvers() const {
    std::vector<XSDTypeResolver> all;
    for (const auto& group : importedResolvers_) all.insert(all.end(), group.resolvers.begin(), group.resolvers.end());
    return all;
}

std::optional<MultiSchemaTypeResolver::ImportedName>
MultiSchemaTypeResolver::importedNamespaceAndLocalName(std::string_view name) const {
    // Only the first colon splits the name; the prefixes xs and xsd are taken as the schema
    // namespace and never as an import.
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto prefix = name.substr(0, colon);
    if (prefix == "xs" || prefix == "xsd") return std::nullopt;
    // The primary schema's prefix declarations take precedence over the document's.
    const std::string* namespaceName = schemaSet_->primary.namespaceDeclarations.find(prefix);
    if (!namespaceName) namespaceName = documentNamespaceDeclarations_.find(prefix);
    // A prefix bound to the primary's own target namespace gives nothing, so the name is resolved
    // by the primary further on.
    if (!namespaceName || *namespaceName == schemaSet_->primary.targetNamespace) return std::nullopt;
    return ImportedName{*namespaceName, std::string(name.substr(colon + 1))};
}

// Builds a new resolver instead of swapping one field, because the constructor re-sorts the
// imported schemas against the new primary's namespace.
MultiSchemaTypeResolver MultiSchemaTypeResolver::replacingPrimary(XMLSchema primary) const {
    return MultiSchemaTypeResolver(ResolvedSchemaSet{std::move(primary), schemaSet_->imported},
                                   documentNamespaceDeclarations_);
}

template <class Record>
std::optional<Record> MultiSchemaTypeResolver::lookUp(
    std::string_view name, std::optional<Record> (XSDTypeResolver::*lookup)(std::string_view) const) const {
    // Returns the first hit in vector order, so earlier schemas shadow later ones.
    auto firstIn = [lookup](const std::vector<XSDTypeResolver>& resolvers,
                            std::string_view n) -> std::optional<Record> {
        for (const auto& resolver : resolvers)
            if (auto found = (resolver.*lookup)(n)) return found;
        return std::nullopt;
    };

    if (const auto imported = importedNamespaceAndLocalName(name)) {
        for (const auto& group : importedResolvers_) {
            if (group.namespaceName != imported->namespaceName) continue;
            if (auto found = firstIn(group.resolvers, imported->localName)) return found;
        }
    }
    // The full name as written is tried next, even when it carries a prefix.
    if (auto found = (primaryResolver_.*lookup)(name)) return found;
    if (auto found = firstIn(includedResolvers_, name)) return found;
    if (auto found = firstIn(unqualifiedResolvers_, name)) return found;

    const auto fallback = fallbackLocalName(name);
    if (!fallback) return std::nullopt;
    // When the name has no colon, its fallback is the name itself, already searched in the primary
    // and included schemas, so those steps are skipped. For "foo:Bar" with an unknown prefix,
    // "Bar" is tried in the primary, then the included schemas, then every imported group.
    if (*fallback != name) {
        if (auto found = (primaryResolver_.*lookup)(*fallback)) return found;
        if (auto found = firstIn(includedResolvers_, *fallback)) return found;
    }
    // Imported groups are searched with the local name regardless of namespace; unqualified
    // schemas are not searched again.
    for (const auto& group : importedResolvers_)
        if (auto found = firstIn(group.resolvers, *fallback)) return found;
    return std::nullopt;
}

std::optional<XSDElement> MultiSchemaTypeResolver::element(std::string_view name) const {
    return lookUp(name, &XSDTypeResolver::element);
}

std::optional<XSDType> MultiSchemaTypeResolver::type(std::string_view name) const {
    // Built-in names are checked before any schema, so a schema type with a built-in name is never
    // returned.
    if (auto builtIn = XSDTypeResolver::builtInType(name)) return builtIn;
    return lookUp(name, &XSDTypeResolver::type);
}

std::optional<XSDGroup> MultiSchemaTypeResolver::group(std::string_view name) const {
    return lookUp(name, &XSDTypeResolver::group);
}

std::optional<XSDAttributeGroup> MultiSchemaTypeResolver::attributeGroup(std::string_view name) const {
    return lookUp(name, &XSDTypeResolver::attributeGroup);
}

std::optional<XSDAttribute> MultiSchemaTypeResolver::attribute(std::string_view name) const {
    return lookUp(name, &XSDTypeResolver::attribute);
}

// Concatenates in the order primary, included, unqualified, then the imported groups, with no
// removal of duplicates.
std::vector<XSDElement> MultiSchemaTypeResolver::globalElements() const {
    std::vector<XSDElement> all;
    auto append = [&all](const XSDTypeResolver& resolver) {
        const auto& elements = resolver.schema().elements;
        all.insert(all.end(), elements.begin(), elements.end());
    };
    append(primaryResolver_);
    for (const auto& resolver : includedResolvers_) append(resolver);
    for (const auto& resolver : unqualifiedResolvers_) append(resolver);
    for (const auto& group : importedResolvers_)
        for (const auto& resolver : group.resolvers) append(resolver);
    return all;
}

} // namespace SchemaEngine
