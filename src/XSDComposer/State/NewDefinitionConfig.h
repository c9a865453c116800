#pragma once

#include "XSDComposer/Model/SchemaNodeKind.h"

#include <optional>
#include <string>
#include <string_view>

namespace XSDComposer {

// The choices of the new-definition sheet, which ComposerState::addGlobalDefinition
// turns into a new top-level definition. The sheet checks them (a free name, a base
// for a derived type, a member for a union); the composer builds what it is given.

enum class CompositorChoice { sequence, choice, all };
enum class ComplexTypeContent { sequence, choice, all, empty };
// Written as the local part of a built-in type name: "string", "dateTime" and so on.
enum class SimpleTypeBase { string, integer, decimal, boolean, date, dateTime, float_, double_ };
enum class ComplexTypeCategory {
    basic,
    complexContentExtension,
    complexContentRestriction,
    simpleContentExtension,
    simpleContentRestriction,
};
enum class SimpleTypeVariant { restriction, list, union_ };

// The built-in type's local name.
constexpr std::string_view rawValue(SimpleTypeBase base) {
    constexpr std::string_view names[] = {"string", "integer", "decimal", "boolean",
                                          "date",   "dateTime", "float",  "double"};
    return names[static_cast<int>(base)];
}
// The variant as the user reads it: "Restriction", "List", "Union".
constexpr std::string_view rawValue(SimpleTypeVariant variant) {
    constexpr std::string_view names[] = {"Restriction", "List", "Union"};
    return names[static_cast<int>(variant)];
}
// The variant whose text this is exactly; none for any other text.
constexpr std::optional<SimpleTypeVariant> simpleTypeVariant(std::string_view text) {
    for (auto variant : {SimpleTypeVariant::restriction, SimpleTypeVariant::list, SimpleTypeVariant::union_})
        if (rawValue(variant) == text) return variant;
    return std::nullopt;
}
// The compositor's local name ("sequence", "choice", "all").
constexpr std::string_view rawValue(CompositorChoice choice) {
    constexpr std::string_view names[] = {"sequence", "choice", "all"};
    return names[static_cast<int>(choice)];
}

struct NewDefinitionConfig {
    SchemaNodeKind kind;
    std::string name;
    std::optional<CompositorChoice> compositor{};
    std::optional<ComplexTypeContent> complexTypeContent{};
    std::optional<SimpleTypeBase> simpleTypeBase{};
    std::optional<ComplexTypeCategory> complexTypeCategory{};
    std::optional<std::string> baseTypeName{};
    std::optional<SimpleTypeVariant> simpleTypeVariant{};
    // Written into "memberTypes" exactly as given.
    std::optional<std::string> unionMemberTypes{};
};

} // namespace XSDComposer
