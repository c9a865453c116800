#include "XMLEditor/IndentGuidePlugin.h"

#include "Support/EditorFixture.h"

#include <gtest/gtest.h>

using namespace XMLEditor;

namespace {

std::vector<IndentGuideLineInfo> linesAt(std::initializer_list<std::pair<int, bool>> levels) {
    std::vector<IndentGuideLineInfo> lines;
    qreal y = 0;
    for (auto [level, blank] : levels) {
        lines.push_back({y, 10, level, blank});
        y += 10;
    }
    return lines;
}

} // namespace

TEST(IndentGuides, IndentUnitIsTheCommonStepOfTagLines) {
    struct Case {
        const char* text;
        std::optional<int> unit;
    };
    const Case cases[] = {
        {"<a>\n    <b>\n      <c/>\n", 2},
        {"<a>\n    <b>\n      <c/>\n   <d/>\n", 1},
        // Tab-indented lines, blank lines and lines of text content do not count.
        {"<a>\n\t\t<b/>\n      \n   text\n    <c/>\n", 4},
        {"<a>\n<b/>\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IndentGuidePlugin::detectIndentUnit(c.text), c.unit) << c.text;
}

TEST(IndentGuides, GuidesRunAlongLinesDeeperThanTheirLevel) {
    // Levels 0, 1, 2, 1: only the third line shows a guide, the first level's.
    auto lines = linesAt({{0, false}, {1, false}, {2, false}, {1, false}});
    auto levels = IndentGuidePlugin::effectiveLevels(lines);
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(IndentGuidePlugin::segments(lines, levels, 1), (std::vector<IndentGuideSegment>{{1, 20, 10, true}}));
    EXPECT_EQ(IndentGuidePlugin::segments(lines, levels, 0), (std::vector<IndentGuideSegment>{{1, 20, 10, false}}));

    // A blank line takes the deeper of its neighbours' levels, also at the end.
    auto withBlanks = linesAt({{3, false}, {0, true}, {2, false}, {0, true}});
    EXPECT_EQ(IndentGuidePlugin::effectiveLevels(withBlanks), (std::vector<int>{3, 3, 2, 2}));
    EXPECT_EQ(IndentGuidePlugin::segments(withBlanks, IndentGuidePlugin::effectiveLevels(withBlanks), 0).size(), 6u);
}

TEST(IndentGuides, TheEditorDrawsThemForItsVisibleLines) {
    EditorConfiguration configuration;
    configuration.wrapMode = EditorConfiguration::WrapMode::none;
    EditorFixture f(u"<a>\n  <b>\n    <c/>\n  </b>\n</a>\n"_qs, configuration);
    f.placeCaret(5); // on the second line, level 1
    IndentGuidePlugin& plugin = *f.controller.indentGuidePlugin();
    ASSERT_EQ(plugin.guides().size(), 1u);
    const auto& guide = plugin.guides().front();
    int third = f.view().lineStartByte(2);
    EXPECT_EQ(guide.rect.top(), f.view().pointAtByte(third).y());
    // One level in from where the line's text starts.
    EXPECT_EQ(guide.rect.left(), f.view().pointAtByte(third + 2).x());
    EXPECT_TRUE(guide.isActive);

    f.placeCaret(0); // level 0: no guide is active
    ASSERT_EQ(plugin.guides().size(), 1u);
    EXPECT_FALSE(plugin.guides().front().isActive);

    f.state.updateConfiguration([](EditorConfiguration& c) { c.showIndentGuides = false; });
    settle();
    EXPECT_FALSE(plugin.isEnabled);
    EXPECT_TRUE(plugin.isLayerHidden);
}

TEST(IndentGuides, LargeDocumentsHaveNone) {
    EditorConfiguration large;
    large.isLargeDocument = true;
    EditorFixture f(u"<a>\n  <b>\n    <c/>\n  </b>\n</a>\n"_qs, large);
    EXPECT_FALSE(f.controller.indentGuidePlugin()->isEnabled);
    EXPECT_TRUE(f.controller.indentGuidePlugin()->guides().empty());
}
