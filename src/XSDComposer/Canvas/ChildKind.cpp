/*
 * Backs ChildKind's string properties with a single constant table whose rows are indexed by the
 * enumerator's numeric value, so the row order must match ChildKind::Kind exactly. Parsing a raw
 * value is a linear search over the same table.
 */
#include "XSDComposer/Canvas/ChildKind.h"

#include "SharedUI/NodeSymbols.h"

namespace XSDComposer {

namespace {

struct KindRow {
    std::string_view rawValue;
    std::string_view displayName;
    std::string_view symbolName;
};

using Symbols = SharedUI::NodeSymbols;

// In the order of ChildKind::Kind.
constexpr std::array<KindRow, ChildKind::count> kindRows{{
    {"element", "Element", Symbols::element},
    {"attribute", "Attribute", Symbols::attribute},
    {"sequence", "Sequence", Symbols::sequence},
    {"choice", "Choice", Symbols::choice},
    {"all", "All", Symbols::all},
    {"any", "Any", Symbols::any},
    {"groupRef", "Group Reference", Symbols::group},
    {"attributeGroupRef", "Attribute Group Reference", Symbols::attributeGroup},
    {"anyAttribute", "Any Attribute", Symbols::anyAttribute},
}};

} // namespace

// Matching is exact byte equality, so case matters, and an unknown or empty string gives nullopt.
// The loop index converts straight to the enumerator because the rows follow declaration order.
std::optional<ChildKind> ChildKind::fromRawValue(std::string_view rawValue) {
    for (std::size_t i = 0; i < count; ++i)
        if (kindRows[i].rawValue == rawValue) return ChildKind(static_cast<Kind>(i));
    return std::nullopt;
}

const std::array<ChildKind, ChildKind::count>& ChildKind::allCases() {
    // The cases are listed by hand, so a new case must be added here as well as to the table and
    // to count.
    static const std::array<ChildKind, count> cases{element, attribute, sequence,          choice,      all,
                                                    any,     groupRef,  attributeGroupRef, anyAttribute};
    return cases;
}

// Indexes the table directly by the enumerator's numeric value.
std::string_view ChildKind::rawValue() const { return kindRows[kind_].rawValue; }
std::string_view ChildKind::displayName() const { return kindRows[kind_].displayName; }
std::string_view ChildKind::symbolName() const { return kindRows[kind_].symbolName; }

} // namespace XSDComposer
