// What the definitions sidebar lists for a filter: sections in category order, then
// the imported schemas; names matched without regard to case and nothing else; and
// when the active root can be deleted.
#include "SidebarTestSupport.h"

#include "XSDComposer/Sidebar/SidebarContent.h"

#include <gtest/gtest.h>

using namespace XSDComposer;
using namespace vimbo_test;
using Names = std::vector<std::string>;

namespace {

struct Shown {
    std::string title;
    Names names;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& shown) {
        os << shown.title << ":";
        for (const auto& name : shown.names) os << " " << name;
        return os;
    }
};

std::vector<Shown> shown(const ComposerState& state, const QString& filter) {
    std::vector<Shown> sections;
    for (const auto& section : SidebarContent::sections(state, filter)) sections.push_back({section.title, namesOf(section.items)});
    return sections;
}

} // namespace

TEST(SidebarContent, SectionsFollowTheCategoryOrderThenTheImports) {
    LoadedComposer composer(schemaDocument(R"(<xs:attribute name="lang" type="xs:language"/>
  <xs:element name="b"/>
  <xs:simpleType name="Code"><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:element name="a"/>)"));
    loadWithImports(composer, composer.state.sourceText());
    // The composer's order inside a section; no section for a category without
    // definitions; an imported schema without definitions still listed.
    const std::vector<Shown> expected{{"Elements", {"b", "a"}},
                                      {"Simple Types", {"Code"}},
                                      {"Attributes", {"lang"}},
                                      {"imported.xsd", {"importedAddress", "note"}},
                                      {"empty.xsd", {}}};
    EXPECT_EQ(shown(composer.state, {}), expected);
    EXPECT_EQ(namesOf(SidebarContent::filteredItems(composer.state, SidebarCategory::elements, {})), (Names{"b", "a"}));
    EXPECT_TRUE(SidebarContent::filteredItems(composer.state, SidebarCategory::groups, {}).empty());
}

TEST(SidebarContent, TheFilterMatchesNamesOnlyIgnoringCase) {
    LoadedComposer composer(sidebarSchema);
    loadWithImports(composer, sidebarSchema);
    struct Case {
        QString filter;
        std::vector<Shown> expected;
    };
    const Case cases[] = {
        {QStringLiteral("addr"),
         {{"Elements", {"shippingAddress"}},
          {"Complex Types", {"AddressType"}},
          {"Simple Types", {"ADDRESS"}},
          {"imported.xsd", {"importedAddress"}}}},
        // shippingAddress has the type tns:AddressType, which is not searched.
        {QStringLiteral("Type"), {{"Complex Types", {"AddressType"}}}},
        // Not trimmed: a blank is in no XML name, so nothing is left, imports included.
        {QStringLiteral(" "), {}},
        {QStringLiteral("addr "), {}},
        {QStringLiteral("zzz"), {}},
        {QStringLiteral("LINES"), {{"Groups", {"Lines"}}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.filter.toStdString());
        EXPECT_EQ(shown(composer.state, row.filter), row.expected);
    }
}

TEST(SidebarContent, OnlyAnOwnActiveRootCanBeDeleted) {
    LoadedComposer composer(sidebarSchema);
    loadWithImports(composer, sidebarSchema);
    composer.state.setActiveRootNode(nullptr);
    EXPECT_FALSE(SidebarContent::canDelete(composer.state));
    composer.state.revealAndSelect(composer.global("element:order"));
    EXPECT_TRUE(SidebarContent::canDelete(composer.state));
    const auto& imported = composer.state.importedDefinitionGroups().front().definitions.front();
    ASSERT_TRUE(imported->isReadOnly());
    composer.state.revealAndSelect(imported);
    EXPECT_FALSE(SidebarContent::canDelete(composer.state));
}
