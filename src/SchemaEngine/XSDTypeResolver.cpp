/*
 * Answers single-schema lookups by name for elements, types, groups, attribute groups and
 * attributes. When the resolver is made, an Index maps each declared name to the position of the
 * first record of each kind. Each lookup strips the asked name's prefix, finds the position in the
 * Index and copies that record out of the schema. Type lookups check the built-in names before the
 * index. Schema and index are held through shared pointers to const, so copies share both.
 */
#include "SchemaEngine/XSDTypeResolver.h"

#include "SchemaEngine/QualifiedNames.h"

#include <string_view>
#include <unordered_map>

namespace SchemaEngine {

using namespace XMLApiKit;

// Each name's first declaration of each kind, by position; the views point into the
// schema, which outlives the index.
struct XSDTypeResolver::Index {
    using Positions = std::unordered_map<std::string_view, std::size_t>;
    // One map per kind of declaration. Keys view the names stored in the schema's records, so the
    // schema must live at least as long as the Index.
    Positions elements, types, groups, attributeGroups, attributes;

    explicit Index(const XMLSchema& schema) {
        // The name extractor returns a pointer to the record's name. For types it returns null
        // when the type has no name, so anonymous types are never indexed.
        add(elements, schema.elements, [](const XSDElement& e) -> const std::string* { return &e.name; });
        add(types, schema.types, [](const XSDType& t) { return t.name() ? &*t.name() : nullptr; });
        add(groups, schema.groups, [](const XSDGroup& g) -> const std::string* { return &g.name; });
        add(attributeGroups, schema.attributeGroups,
            [](const XSDAttributeGroup& g) -> const std::string* { return &g.name; });
        add(attributes, schema.attributes, [](const XSDAttribute& a) -> const std::string* { return &a.name; });
    }

    template <class Record, class NameOf>
    static void add(Positions& positions, const std::vector<Record>& records, NameOf nameOf) {
        // try_emplace leaves an existing key untouched, so a name declared twice keeps its first
        // position; for example, two elements named Order give the first one's index.
        positions.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            if (const std::string* name = nameOf(records[i])) positions.try_emplace(*name, i);
    }
};

namespace {

template <class Record>
std::optional<Record> firstNamed(const std::vector<Record>& records,
                                 const std::unordered_map<std::string_view, std::size_t>& positions,
                                 std::string_view name) {
    // Only the local part is compared, so tns:Order and a bare Order both find the element named
    // Order. The record is returned as a copy.
    const auto found = positions.find(localPart(name));
    if (found == positions.end()) return std::nullopt;
    return records[found->second];
}

} // namespace

XSDTypeResolver::XSDTypeResolver(XMLSchema schema)
    : XSDTypeResolver(std::make_shared<const XMLSchema>(std::move(schema))) {}

// schema_ is declared before index_ and so is initialized first; the Index is built from the
// schema that schema_ already holds.
XSDTypeResolver::XSDTypeResolver(std::shared_ptr<const XMLSchema> schema)
    : schema_(std::move(schema)), index_(std::make_shared<const Index>(*schema_)) {}

std::optional<XSDElement> XSDTypeResolver::element(std::string_view name) const {
    return firstNamed(schema_->elements, index_->elements, name);
}

std::optional<XSDGroup> XSDTypeResolver::group(std::string_view name) const {
    return firstNamed(schema_->groups, index_->groups, name);
}

std::optional<XSDAttributeGroup> XSDTypeResolver::attributeGroup(std::string_view name) const {
    return firstNamed(schema_->attributeGroups, index_->attributeGroups, name);
}

std::optional<XSDAttribute> XSDTypeResolver::attribute(std::string_view name) const {
    return firstNamed(schema_->attributes, index_->attributes, name);
}

std::optional<XSDType> XSDTypeResolver::type(std::string_view name) const {
    // Built-ins win over the schema: xs:string gives the built-in type even if the schema declares
    // a type named string, while a bare string goes to the index.
    if (auto builtIn = builtInType(name)) return builtIn;
    return firstNamed(schema_->types, index_->types, name);
}

// Returns a copy of every global element in document order, duplicates included.
std::vector<XSDElement> XSDTypeResolver::globalElements() const { return schema_->elements; }

std::optional<XSDType> XSDTypeResolver::builtInType(std::string_view name) {
    // Both a colon and a built-in local part are needed; the prefix itself may be anything, so
    // both xsd:int and foo:int qualify.
    if (name.find(':') == std::string_view::npos || !builtInTypeNames().contains(localPart(name))) return std::nullopt;
    // The type keeps the name exactly as asked, prefix included; for example, xsd:int yields a
    // simple type named xsd:int.
    return XSDType::simple(XSDSimpleType{.name = std::string(name)});
}

const std::unordered_set<std::string_view>& XSDTypeResolver::builtInTypeNames() {
    static const std::unordered_set<std::string_view> names{
        "string", "boolean", "decimal", "float", "double", "integer", "int", "long", "short", "byte",
        "nonNegativeInteger", "nonPositiveInteger", "negativeInteger", "positiveInteger", "unsignedLong",
        "unsignedInt", "unsignedShort", "unsignedByte", "date", "time", "dateTime", "duration", "gYear",
        "gYearMonth", "gMonth", "gMonthDay", "gDay", "hexBinary", "base64Binary", "anyURI", "QName", "NOTATION",
        "normalizedString", "token", "language", "Name", "NCName", "ID", "IDREF", "IDREFS", "ENTITY", "ENTITIES",
        "NMTOKEN", "NMTOKENS", "anyType", "anySimpleType"};
    return names;
}

} // namespace SchemaEngine
