#pragma once

#include "SchemaEngine/TypeResolving.h"
#include "XMLApiKit/XMLSchema.h"

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace SchemaEngine {

// Type lookup over exactly one schema. Every lookup by name compares the part after
// the name's first colon with the declarations' names, first match in document order;
// the prefix itself is never examined. The declarations are indexed by name when the
// resolver is made, so a lookup costs the same however large the schema is, and a
// walk along a chain of n groups or base types costs n lookups, not n².
//
// A value: copies share the one immutable schema and its index and may be used on
// any thread.
class XSDTypeResolver final : public TypeResolving {
public:
    explicit XSDTypeResolver(XMLApiKit::XMLSchema schema);
    explicit XSDTypeResolver(std::shared_ptr<const XMLApiKit::XMLSchema> schema);

    const XMLApiKit::XMLSchema& schema() const { return *schema_; }

    std::optional<XMLApiKit::XSDElement> element(std::string_view name) const override;
    // A prefixed name whose local part is a built-in type name gives the built-in type
    // value, never the schema's own type of that name. Unprefixed names are looked up
    // in the schema only; anonymous types never match.
    std::optional<XMLApiKit::XSDType> type(std::string_view name) const override;
    std::optional<XMLApiKit::XSDGroup> group(std::string_view name) const override;
    std::optional<XMLApiKit::XSDAttributeGroup> attributeGroup(std::string_view name) const override;
    std::optional<XMLApiKit::XSDAttribute> attribute(std::string_view name) const override;
    // The schema's global elements as stored.
    std::vector<XMLApiKit::XSDElement> globalElements() const override;

    // The built-in type value of a prefixed built-in type name: a simple type named as
    // asked ("xs:string"), without restriction, union, list, annotation or source
    // range. Absent for a name without a colon or with another local part.
    static std::optional<XMLApiKit::XSDType> builtInType(std::string_view name);
    // The local names of the 46 XML Schema built-in types; membership is exact.
    static const std::unordered_set<std::string_view>& builtInTypeNames();

private:
    struct Index;
    std::shared_ptr<const XMLApiKit::XMLSchema> schema_;
    std::shared_ptr<const Index> index_;
};

} // namespace SchemaEngine
