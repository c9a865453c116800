/*
 * Pins the fixed data behind schema node kinds and sidebar categories: each kind's raw value,
 * display name, icon, sidebar category and compositor flag, plus exact-match parsing of raw
 * values. It also checks equality of scope origins and the size, radius and scale constants used
 * to draw nodes. The expected values sit in one table that is compared index by index with
 * allCases, so the table must follow the declaration order.
 */
#include "FactoryTestSupport.h"

#include "XSDComposer/Model/SchemaNodeGeometry.h"
#include "XSDComposer/Model/SchemaNodeKind.h"
#include "XSDComposer/Model/ScopeOrigin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

using namespace XSDComposer;

namespace {

// One row of expected values per kind. The category is empty for kinds that have no sidebar
// section: the three compositors, any and anyAttribute.
struct KindRow {
    SchemaNodeKind kind;
    const char* rawValue;
    const char* displayName;
    const char* iconName;
    std::optional<SidebarCategory> category;
    bool compositor;
};

// The rows must stay in the order of SchemaNodeKind::allCases, because the test compares them by
// index.
const KindRow kindTable[] = {
    {SchemaNodeKind::element, "element", "Element", "rectangle.fill", SidebarCategory::elements, false},
    {SchemaNodeKind::complexType, "complexType", "Complex Type", "square.stack.3d.up.fill", SidebarCategory::complexTypes, false},
    {SchemaNodeKind::simpleType, "simpleType", "Simple Type", "textformat.123", SidebarCategory::simpleTypes, false},
    {SchemaNodeKind::sequence, "sequence", "sequence", "arrow.right", std::nullopt, true},
    {SchemaNodeKind::choice, "choice", "choice", "arrow.triangle.branch", std::nullopt, true},
    {SchemaNodeKind::all, "all", "all", "square.grid.2x2", std::nullopt, true},
    {SchemaNodeKind::group, "group", "Group", "folder", SidebarCategory::groups, false},
    {SchemaNodeKind::attributeGroup, "attributeGroup", "Attribute Group", "folder.badge.gearshape", SidebarCategory::attributeGroups, false},
    {SchemaNodeKind::attribute, "attribute", "Attribute", "tag", SidebarCategory::attributes, false},
    {SchemaNodeKind::any, "any", "any", "questionmark.diamond", std::nullopt, false},
    {SchemaNodeKind::anyAttribute, "anyAttribute", "anyAttribute", "questionmark.circle", std::nullopt, false},
};

} // namespace

TEST(SchemaNodeKind, EachKindHasItsTexts) {
    // A kind added without a matching row fails here, before the index loop.
    ASSERT_EQ(SchemaNodeKind::allCases().size(), std::size(kindTable));
    for (std::size_t i = 0; i < std::size(kindTable); ++i) {
        const auto& row = kindTable[i];
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(SchemaNodeKind::allCases()[i], row.kind) << "declaration order";
        EXPECT_EQ(row.kind.rawValue(), row.rawValue);
        // A kind's id is its raw value.
        EXPECT_EQ(row.kind.id(), row.rawValue);
        EXPECT_EQ(row.kind.displayName(), row.displayName);
        EXPECT_EQ(row.kind.iconName(), row.iconName);
        EXPECT_EQ(row.kind.sidebarCategory(), row.category);
        EXPECT_EQ(row.kind.isCompositor(), row.compositor);
        // Parsing a raw value returns the same kind, so raw values round-trip.
        EXPECT_EQ(SchemaNodeKind::fromRawValue(row.rawValue), row.kind);
    }
}

TEST(SchemaNodeKind, OnlyExactRawValuesNameAKind) {
    // Parsing is exact and case-sensitive. Capitalized names, display names and the empty string
    // give no kind, while the exact anyAttribute does.
    EXPECT_EQ(SchemaNodeKind::fromRawValue("Element"), std::nullopt);
    EXPECT_EQ(SchemaNodeKind::fromRawValue("complextype"), std::nullopt);
    EXPECT_EQ(SchemaNodeKind::fromRawValue("Complex Type"), std::nullopt);
    EXPECT_EQ(SchemaNodeKind::fromRawValue(""), std::nullopt);
    EXPECT_EQ(SchemaNodeKind::fromRawValue("anyAttribute"), SchemaNodeKind(SchemaNodeKind::anyAttribute));
    // Undo action names append the display name unchanged.
    EXPECT_EQ("Remove " + std::string(SchemaNodeKind(SchemaNodeKind::sequence).displayName()), "Remove sequence");
    EXPECT_EQ("Add " + std::string(SchemaNodeKind(SchemaNodeKind::attributeGroup).displayName()), "Add Attribute Group");
}

TEST(SchemaNodeKind, KindsAndCategoriesAreSetMembers) {
    std::unordered_set<SchemaNodeKind> kinds(SchemaNodeKind::allCases().begin(), SchemaNodeKind::allCases().end());
    // All 11 kinds are distinct members of a hash set.
    EXPECT_EQ(kinds.size(), 11u);
    std::unordered_set<SidebarCategory> categories;
    for (auto kind : SchemaNodeKind::allCases())
        if (auto category = kind.sidebarCategory()) categories.insert(*category);
    // Six kinds in the table have a category, and six distinct categories come out, so no two
    // kinds share one.
    EXPECT_EQ(categories.size(), 6u) << "each category has one kind";
}

// A category's raw value is its displayed title, and parsing accepts only that title, not the
// lower-case case name.
TEST(SidebarCategory, TitlesInDeclarationOrder) {
    const char* titles[] = {"Elements", "Complex Types", "Simple Types", "Groups", "Attribute Groups", "Attributes"};
    ASSERT_EQ(SidebarCategory::allCases().size(), std::size(titles));
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        EXPECT_EQ(SidebarCategory::allCases()[i].rawValue(), titles[i]);
        EXPECT_EQ(SidebarCategory::fromRawValue(titles[i]), SidebarCategory::allCases()[i]);
    }
    EXPECT_EQ(SidebarCategory::fromRawValue("Attribute Groups"), SidebarCategory(SidebarCategory::attributeGroups));
    EXPECT_EQ(SidebarCategory::fromRawValue("attributeGroups"), std::nullopt) << "the case name is not a title";
    EXPECT_EQ(SidebarCategory::fromRawValue("elements"), std::nullopt);
}

// Two origins are equal only when both the case and the name match, and names compare
// case-sensitively.
TEST(ScopeOrigin, EqualOnlyWithTheSameCaseAndName) {
    const std::optional<ScopeOrigin> extensionA = ScopeOrigin::typeExtension("Person");
    EXPECT_EQ(extensionA, ScopeOrigin::typeExtension("Person"));
    EXPECT_NE(extensionA, ScopeOrigin::typeRestriction("Person"));
    EXPECT_NE(extensionA, ScopeOrigin::typeExtension("person")) << "names compare case-sensitively";
    EXPECT_NE(extensionA, ScopeOrigin::typeContent("Person"));
    EXPECT_NE(ScopeOrigin::groupReference("g"), ScopeOrigin::attributeGroupReference("g"));
    EXPECT_EQ(ScopeOrigin::attributesSection(), ScopeOrigin::attributesSection());
    // An empty name does not make typeContent equal to attributesSection.
    EXPECT_NE(ScopeOrigin::attributesSection(), ScopeOrigin::typeContent(""));
    const std::optional<ScopeOrigin> absent;
    EXPECT_NE(absent, ScopeOrigin::attributesSection()) << "an absent origin equals no case";
    EXPECT_EQ(absent, std::optional<ScopeOrigin>());
}

TEST(SchemaNodeGeometry, CompositorsAreSmallerCapsules) {
    // Compositors are 120 × 28, and every other kind, anyAttribute included, is 200 × 48.
    EXPECT_EQ(SchemaNodeGeometry::size(SchemaNodeKind::all), QSizeF(120, 28));
    EXPECT_EQ(SchemaNodeGeometry::size(SchemaNodeKind::sequence), QSizeF(120, 28));
    EXPECT_EQ(SchemaNodeGeometry::size(SchemaNodeKind::anyAttribute), QSizeF(200, 48));
    EXPECT_EQ(SchemaNodeGeometry::size(SchemaNodeKind::element), QSizeF(200, 48));
    // Choice gets radius 14, half its 28 height, which makes a capsule. Group keeps the
    // rounded-box radius of 8.
    EXPECT_EQ(SchemaNodeGeometry::cornerRadiusFor(SchemaNodeKind::choice), 14);
    EXPECT_EQ(SchemaNodeGeometry::cornerRadiusFor(SchemaNodeKind::group), 8);
    // The labels start after the accent band, the icon inset, the icon and its gap.
    EXPECT_EQ(SchemaNodeGeometry::accentBandWidth + SchemaNodeGeometry::iconLeadingInset +
                  SchemaNodeGeometry::iconSize + SchemaNodeGeometry::iconSpacing,
              37);
    EXPECT_EQ(SchemaNodeGeometry::compositorCornerRadius, SchemaNodeGeometry::compositorHeight / 2);
    EXPECT_EQ(SchemaNodeGeometry::shadowOffset, QSizeF(0, -2));
    // The default scale must lie strictly between the minimum and maximum zoom.
    EXPECT_LT(SchemaNodeGeometry::minimumScale, SchemaNodeGeometry::defaultScale);
    EXPECT_GT(SchemaNodeGeometry::maximumScale, SchemaNodeGeometry::defaultScale);
}
