#include "XMLEditor/IndentGuidePlugin.h"

#include "Support/EditorFixture.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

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

TEST(IndentGuides, OnlyLevelsAcrossTheViewAreMade) {
    struct Case {
        qreal startX, step, width;
        IndentGuideLevelRange range;
    };
    const Case cases[] = {
        {40, 20, 640, {1, 30}},
        // Scrolled to the right: the levels left of the view are skipped.
        {-30000, 20, 640, {1500, 1532}},
        {-30010, 20, 640, {1501, 1532}},
        // A step of nothing, or text starting right of the view, has none.
        {40, 0, 640, {1, 0}},
        {700, 20, 640, {1, 0}},
        // Far off to the left: the bounds saturate instead of overflowing.
        {-1e12, 1, 640, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndentGuidePlugin::visibleLevels(c.startX, c.step, c.width), c.range) << c.startX << " " << c.step;

    // A line 10,000 levels deep gives the visible levels' pieces only.
    auto lines = linesAt({{10000, false}});
    auto pieces = IndentGuidePlugin::segments(lines, {10000}, 0, {1500, 1532});
    ASSERT_EQ(pieces.size(), 33u);
    EXPECT_EQ(pieces.front().guideLevel, 1500);
    EXPECT_EQ(pieces.back().guideLevel, 1532);
    EXPECT_TRUE(IndentGuidePlugin::segments(lines, {10000}, 0, {1, 0}).empty());
}

// A line indented by many thousands of spaces (a generated file, a pasted block) gets
// the guides that fit across the view, one indentation step apart, wrapped or not;
// typing into it keeps them so.
TEST(IndentGuides, ADeeplyIndentedLineGetsTheGuidesThatFitInTheView) {
    constexpr int depth = 20000;
    const QString text = u"<r>\n  <s>\n"_qs + QString(depth, u' ') + u"<a/>\n  </s>\n</r>\n"_qs;
    const qsizetype element = text.indexOf(u"<a/>");
    for (auto wrap : {EditorConfiguration::WrapMode::word, EditorConfiguration::WrapMode::none}) {
        SCOPED_TRACE(wrap == EditorConfiguration::WrapMode::word ? "wrapped" : "not wrapped");
        EditorConfiguration configuration;
        configuration.wrapMode = wrap;
        EditorFixture f(text, configuration);
        IndentGuidePlugin& plugin = *f.controller.indentGuidePlugin();
        XMLTextView& view = f.view();
        int lineStart = view.lineStartByte(2);
        qreal step = view.pointAtByte(lineStart + 2).x() - view.pointAtByte(lineStart).x();
        ASSERT_GT(step, 0);
        qreal width = view.viewport()->width();

        auto expectGuidesAcrossTheView = [&] {
            const auto& guides = plugin.guides();
            ASSERT_FALSE(guides.empty());
            EXPECT_LE(qreal(guides.size()), width / step + 1);
            std::set<qreal> xs;
            for (const auto& guide : guides) xs.insert(guide.rect.left());
            EXPECT_GE(*xs.begin(), 0);
            EXPECT_LE(*xs.rbegin(), width);
            // Neighbouring levels one step apart, give or take the rounding to pixels.
            auto misplaced = std::count_if(xs.begin(), std::prev(xs.end()), [&](qreal x) {
                return std::abs(*xs.upper_bound(x) - x - step) > 1.0;
            });
            EXPECT_EQ(misplaced, 0) << "of " << xs.size() << " guides";
        };
        f.placeCaret(element);
        expectGuidesAcrossTheView();

        QTest::keyClicks(&view, u"ab"_qs);
        settle();
        EXPECT_EQ(view.textContent().mid(element, 6), u"ab<a/>"_qs);
        expectGuidesAcrossTheView();
        QImage picture = f.controller.view()->grab().toImage();
        picture.save(QStringLiteral(VIMBO_TEST_OUTPUT "/deep-indent-guides-%1.png")
                         .arg(wrap == EditorConfiguration::WrapMode::word ? u"wrapped"_qs : u"unwrapped"_qs));
    }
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
