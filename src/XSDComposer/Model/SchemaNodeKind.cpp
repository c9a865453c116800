/*
 * Maps each SchemaNodeKind and SidebarCategory to its texts through two constexpr tables indexed
 * by the enum value. Each accessor is one array lookup, and each fromRawValue is a linear search
 * over a table. Both tables must stay in enum order: a row out of place gives a kind another
 * kind's raw value, name, icon and sidebar section. The allCases arrays are built once, on first
 * call, and shared by every caller.
 */
#include "XSDComposer/Model/SchemaNodeKind.h"

#include "SharedUI/NodeSymbols.h"

namespace XSDComposer {

namespace {

// One row per kind: the raw value that fromRawValue matches, the text shown to the user, the
// symbol name, and the sidebar section, which is empty for compositors and wildcards.
struct KindRow {
    std::string_view rawValue;
    std::string_view displayName;
    std::string_view iconName;
    std::optional<SidebarCategory> category;
};

using Symbols = SharedUI::NodeSymbols;

// In the order of SchemaNodeKind::Kind.
constexpr std::array<KindRow, SchemaNodeKind::count> kindRows{{
    {"element", "Element", Symbols::element, SidebarCategory::elements},
    {"complexType", "Complex Type", Symbols::complexType, SidebarCategory::complexTypes},
    {"simpleType", "Simple Type", Symbols::simpleType, SidebarCategory::simpleTypes},
    {"sequence", "sequence", Symbols::sequence, std::nullopt},
    {"choice", "choice", Symbols::choice, std::nullopt},
    {"all", "all", Symbols::all, std::nullopt},
    {"group", "Group", Symbols::group, SidebarCategory::groups},
    {"attributeGroup", "Attribute Group", Symbols::attributeGroup, SidebarCategory::attributeGroups},
    {"attribute", "Attribute", Symbols::attribute, SidebarCategory::attributes},
    {"any", "any", Symbols::any, std::nullopt},
    {"anyAttribute", "anyAttribute", Symbols::anyAttribute, std::nullopt},
}};

// In the order of SidebarCategory::Kind.
constexpr std::array<std::string_view, SidebarCategory::count> categoryTitles{
    "Elements", "Complex Types", "Simple Types", "Groups", "Attribute Groups", "Attributes",
};

} // namespace

// Matches against the section titles, case-sensitively. For example, "Complex Types" gives
// complexTypes, while "complexTypes" gives nothing.
std::optional<SidebarCategory> SidebarCategory::fromRawValue(std::string_view rawValue) {
    for (std::size_t i = 0; i < count; ++i)
        if (categoryTitles[i] == rawValue) return SidebarCategory(static_cast<Kind>(i));
    return std::nullopt;
}

const std::array<SidebarCategory, SidebarCategory::count>& SidebarCategory::allCases() {
    static const std::array<SidebarCategory, count> cases{elements,        complexTypes,   simpleTypes, groups,
                                                          attributeGroups, attributes};
    return cases;
}

std::string_view SidebarCategory::rawValue() const { return categoryTitles[kind_]; }

// Returns the first row that matches, with its index cast back to the enum; this holds only while
// the table keeps enum order. For example, "choice" matches row 4, which gives choice.
std::optional<SchemaNodeKind> SchemaNodeKind::fromRawValue(std::string_view rawValue) {
    for (std::size_t i = 0; i < count; ++i)
        if (kindRows[i].rawValue == rawValue) return SchemaNodeKind(static_cast<Kind>(i));
    return std::nullopt;
}

const std::array<SchemaNodeKind, SchemaNodeKind::count>& SchemaNodeKind::allCases() {
    static const std::array<SchemaNodeKind, count> cases{element, complexType,    simpleType, sequence,
                                                         choice,  all,            group,      attributeGroup,
                                                         attribute, any,          anyAttribute};
    return cases;
}

std::string_view SchemaNodeKind::rawValue() const { return kindRows[kind_].rawValue; }
std::string_view SchemaNodeKind::displayName() const { return kindRows[kind_].displayName; }
std::string_view SchemaNodeKind::iconName() const { return kindRows[kind_].iconName; }
// Empty for sequence, choice, all, any and anyAttribute, whose rows carry no category.
std::optional<SidebarCategory> SchemaNodeKind::sidebarCategory() const { return kindRows[kind_].category; }

} // namespace XSDComposer
