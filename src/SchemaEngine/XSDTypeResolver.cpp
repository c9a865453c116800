#include "SchemaEngine/XSDTypeResolver.h"

#include "SchemaEngine/QualifiedNames.h"

#include <algorithm>

namespace SchemaEngine {

using namespace XMLApiKit;

namespace {

template <class Record>
std::optional<Record> firstNamed(const std::vector<Record>& records, std::string_view name) {
    const auto local = localPart(name);
    const auto found =
        std::find_if(records.begin(), records.end(), [local](const Record& r) { return r.name == local; });
    if (found == records.end()) return std::nullopt;
    return *found;
}

} // namespace

XSDTypeResolver::XSDTypeResolver(XMLSchema schema)
    : schema_(std::make_shared<const XMLSchema>(std::move(schema))) {}

XSDTypeResolver::XSDTypeResolver(std::shared_ptr<const XMLSchema> schema) : schema_(std::move(schema)) {}

std::optional<XSDElement> XSDTypeResolver::element(std::string_view name) const {
    return firstNamed(schema_->elements, name);
}

std::optional<XSDGroup> XSDTypeResolver::group(std::string_view name) const {
    return firstNamed(schema_->groups, name);
}

std::optional<XSDAttributeGroup> XSDTypeResolver::attributeGroup(std::string_view name) const {
    return firstNamed(schema_->attributeGroups, name);
}

std::optional<XSDAttribute> XSDTypeResolver::attribute(std::string_view name) const {
    return firstNamed(schema_->attributes, name);
}

std::optional<XSDType> XSDTypeResolver::type(std::string_view name) const {
    if (auto builtIn = builtInType(name)) return builtIn;
    const auto local = localPart(name);
    for (const auto& type : schema_->types)
        if (type.name() == local) return type;
    return std::nullopt;
}

std::vector<XSDElement> XSDTypeResolver::globalElements() const { return schema_->elements; }

std::optional<XSDType> XSDTypeResolver::builtInType(std::string_view name) {
    if (name.find(':') == std::string_view::npos || !builtInTypeNames().contains(localPart(name))) return std::nullopt;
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
