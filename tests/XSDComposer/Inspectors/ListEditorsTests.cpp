// The pattern and enumeration editors on their own: what their marks say and which
// lists their buttons hand on.
#include "SimpleTypeTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

using namespace XSDComposer;
using namespace vimbo_test;

namespace {

using TestMark = PatternCheck::Test;
using Validity = PatternCheck::Validity;
using Entries = EnumerationEdits::Entries;
using Values = std::vector<std::string>;

// The values of a list of entries, and where each came from (-1 for a new one).
std::string describe(const Entries& entries) {
    std::string text;
    for (const auto& entry : entries)
        text += entry.value + "@" + (entry.source ? std::to_string(*entry.source) : std::string("new")) + " ";
    return text;
}

} // namespace

TEST(PatternCheck, MarksForPatternAndTestValue) {
    struct Case {
        const char* pattern;
        const char* value;
        Validity validity;
        TestMark test;
    };
    const Case cases[] = {
        {"", "", Validity::none, TestMark::none},
        {"", "abc", Validity::none, TestMark::none},
        {"[0-9]+", "", Validity::valid, TestMark::none},
        {"(abc", "abc", Validity::invalid, TestMark::invalidPattern}, // an unclosed group
        {"a|b", "a", Validity::valid, TestMark::match},
        {"a|b", "ab", Validity::valid, TestMark::noMatch},            // every alternative covers the whole value
        {"[0-9]+", "12", Validity::valid, TestMark::match},
        {"[0-9]+", "12a", Validity::valid, TestMark::noMatch},
        {" [0-9]+ ", " 12 ", Validity::valid, TestMark::match},       // the text as typed, blanks included
        {"\\Qa.b", "a.b", Validity::invalid, TestMark::invalidPattern}, // ICU's quoting is no schema syntax
        {"^\\d+$", "^12$", Validity::valid, TestMark::match},         // ^ and $ are characters in a schema
        {"\\d{2}", "\u0661\u0662", Validity::valid, TestMark::match}, // ICU digits are Unicode digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.value);
        EXPECT_EQ(PatternCheck::validity(QString::fromUtf8(c.pattern)), c.validity);
        EXPECT_EQ(PatternCheck::test(QString::fromUtf8(c.pattern), QString::fromUtf8(c.value)), c.test);
    }
}

TEST(PatternCheck, CatastrophicPatternIsStoppedNotWaitedFor) {
    const QString sample(48, QLatin1Char('a'));
    EXPECT_EQ(PatternCheck::test(QStringLiteral("(a+)+b"), sample), TestMark::timeLimitHit);
    EXPECT_EQ(PatternCheck::test(QStringLiteral("(a+)+b"), QStringLiteral("aaab")), TestMark::match);
}

TEST(EnumerationEdits, EachEditGivesTheWholeListWithOrigins) {
    const Values abc{"A", "B", "C"};
    EXPECT_EQ(describe(EnumerationEdits::swapping(abc, 1, 0)), "B@1 A@0 C@2 ");   // move B up
    EXPECT_EQ(describe(EnumerationEdits::swapping(abc, 1, 2)), "A@0 C@2 B@1 ");   // move B down
    EXPECT_EQ(describe(EnumerationEdits::removing(abc, 1)), "A@0 C@2 ");
    EXPECT_EQ(describe(EnumerationEdits::removing({"A"}, 0)), "");
    EXPECT_EQ(describe(EnumerationEdits::removing(abc, 7)), "A@0 B@1 C@2 ");      // out of range: unchanged

    // Added: trimmed of spaces and tabs, inner spaces kept, a repeat appended again.
    EXPECT_EQ(describe(*EnumerationEdits::adding(abc, "  small  ")), "A@0 B@1 C@2 small@new ");
    EXPECT_EQ(describe(*EnumerationEdits::adding(abc, "\ttwo words ")), "A@0 B@1 C@2 two words@new ");
    EXPECT_EQ(describe(*EnumerationEdits::adding(abc, "A")), "A@0 B@1 C@2 A@new ");
    EXPECT_FALSE(EnumerationEdits::adding(abc, "  \t ").has_value());

    // Equal values are separate entries: removing the first keeps the second's origin.
    EXPECT_EQ(describe(EnumerationEdits::removing({"A", "B", "A"}, 0)), "B@1 A@2 ");

    // Edited in place: the value continues its origin; blank or unchanged edits nothing.
    EXPECT_EQ(describe(*EnumerationEdits::editing(abc, 1, " Z ")), "A@0 Z@1 C@2 ");
    EXPECT_FALSE(EnumerationEdits::editing(abc, 1, "B").has_value());
    EXPECT_FALSE(EnumerationEdits::editing(abc, 1, "  ").has_value());
    EXPECT_FALSE(EnumerationEdits::editing(abc, 3, "Z").has_value());
}


TEST(EnumerationListSection, ButtonsHandOnTheNewListAndTitleCounts) {
    std::vector<Entries> updates;
    auto* section =
        new EnumerationListSection({"A", "B", "C"}, true, [&](const Entries& e) { updates.push_back(e); });
    InspectorHost host(section, {360, 340});
    EXPECT_EQ(section->section()->objectName(), QStringLiteral("composer.properties.section.Enumerations (3)"));

    // First and last rows cannot move past the ends.
    EXPECT_FALSE(section->valueRow(0).moveUp->isEnabled());
    EXPECT_TRUE(section->valueRow(0).moveDown->isEnabled());
    EXPECT_FALSE(section->valueRow(2).moveDown->isEnabled());
    EXPECT_EQ(section->valueRow(1).remove->toolTip(), QStringLiteral("Remove enumeration"));

    clickButton(section->valueRow(1).moveUp);
    clickButton(section->valueRow(1).moveDown);
    clickButton(section->valueRow(1).remove);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(describe(updates[0]), "B@1 A@0 C@2 ");
    EXPECT_EQ(describe(updates[1]), "A@0 C@2 B@1 ");
    EXPECT_EQ(describe(updates[2]), "A@0 C@2 ");
    // The section shows what it is given, not its own idea of the result.
    EXPECT_EQ(section->valueRow(1).value->text(), QStringLiteral("B"));

    // Blanks only: the button is off, Return hands on nothing and the blanks stay.
    enter(section->newValueField(), QStringLiteral("   "));
    EXPECT_FALSE(section->addButton()->isEnabled());
    EXPECT_EQ(section->newValueField()->text(), QStringLiteral("   "));
    EXPECT_EQ(updates.size(), 3u);

    enter(section->newValueField(), QStringLiteral("  small  "));
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(describe(updates[3]), "A@0 B@1 C@2 small@new ");
    EXPECT_TRUE(section->newValueField()->text().isEmpty());

    typeInto(section->newValueField(), QStringLiteral("two words"));
    clickButton(section->addButton());
    ASSERT_EQ(updates.size(), 5u);
    EXPECT_EQ(describe(updates[4]), "A@0 B@1 C@2 two words@new ");

    // The list that comes back renames the section and shows its rows.
    section->setEnumerations({"only"});
    EXPECT_EQ(section->section()->objectName(), QStringLiteral("composer.properties.section.Enumerations (1)"));
    EXPECT_FALSE(section->valueRow(0).moveUp->isEnabled());
    EXPECT_FALSE(section->valueRow(0).moveDown->isEnabled());
    EXPECT_FALSE(section->valueRow(1).row->isVisibleTo(section));
    clickButton(section->valueRow(0).remove);
    EXPECT_EQ(describe(updates.back()), "");
    section->setEnumerations({});
    EXPECT_EQ(section->section()->objectName(), QStringLiteral("composer.properties.section.Enumerations (0)"));
    EXPECT_TRUE(section->newValueField()->isVisibleTo(section));
}

TEST(EnumerationListSection, DoubleClickEditsAValueInPlace) {
    std::vector<Entries> updates;
    auto* section = new EnumerationListSection({"A", "B"}, true, [&](const Entries& e) { updates.push_back(e); });
    InspectorHost host(section, {360, 300});
    const auto& row = section->valueRow(1);
    QTest::mouseDClick(row.value, Qt::LeftButton);
    ASSERT_TRUE(row.editor->isVisible());
    EXPECT_EQ(row.editor->text(), QStringLiteral("B"));
    QTest::keyClicks(row.editor, QStringLiteral(" Bee "));
    QTest::keyClick(row.editor, Qt::Key_Return);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(describe(updates[0]), "A@0 Bee@1 ");
    EXPECT_FALSE(row.editor->isVisible());

    // Escape leaves the value as it was; so does leaving it unchanged.
    QTest::mouseDClick(row.value, Qt::LeftButton);
    QTest::keyClicks(row.editor, QStringLiteral("zzz"));
    QTest::keyClick(row.editor, Qt::Key_Escape);
    QTest::mouseDClick(section->valueRow(0).value, Qt::LeftButton);
    host.clickElsewhere();
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_TRUE(section->valueRow(0).value->isVisible());
}

TEST(PatternEditorRow, MarksFollowTheTextAsTyped) {
    // The model takes every commit, as the facet section's does.
    CommitLog commits;
    auto* row = new PatternEditorRow(QString(), {});
    row->setOnCommit([&](const QString& pattern) {
        commits.values.push_back(pattern);
        row->setPattern(pattern);
    });
    InspectorHost host(row, {360, 200});
    EXPECT_EQ(row->patternField()->placeholderText(), QStringLiteral("(none)"));
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("composer.properties.row.Pattern")), nullptr);
    EXPECT_FALSE(row->validityMark()->isVisible());
    EXPECT_FALSE(row->testRow()->isVisible());

    typeInto(row->patternField(), QStringLiteral("(abc"));
    EXPECT_EQ(row->validityMark()->toolTip(), QStringLiteral("Invalid regex"));
    ASSERT_TRUE(row->testRow()->isVisible());
    EXPECT_FALSE(row->testMark()->isVisible());
    typeInto(row->testField(), QStringLiteral("abc"));
    EXPECT_EQ(row->testMark()->toolTip(), QStringLiteral("Invalid regex"));
    EXPECT_EQ(row->testShown(), TestMark::invalidPattern);

    typeInto(row->patternField(), QStringLiteral("a|b"));
    EXPECT_EQ(row->validityMark()->toolTip(), QStringLiteral("Valid regex"));
    typeInto(row->testField(), QStringLiteral("a"));
    EXPECT_EQ(row->testMark()->toolTip(), QStringLiteral("Match"));
    typeInto(row->testField(), QStringLiteral("ab"));
    EXPECT_EQ(row->testMark()->toolTip(), QStringLiteral("No match"));
    EXPECT_FALSE(row->limitNote()->isVisible());

    // A pattern that backtracks without end on the value is stopped, and says so.
    typeInto(row->patternField(), QStringLiteral("(a+)+b"));
    typeInto(row->testField(), QString(26, QLatin1Char('a')));
    EXPECT_EQ(row->testShown(), TestMark::timeLimitHit);
    EXPECT_TRUE(row->limitNote()->isVisible());
    EXPECT_EQ(row->testMark()->toolTip(), QString::fromUtf8(PatternEditorRow::timeLimitMessage));
    host.save(QStringLiteral("pattern-editor-time-limit.png"));
    // Moving to the test field committed each pattern; none changed by typing a value.
    EXPECT_EQ(commits.values, (std::vector<QString>{"(abc", "a|b", "(a+)+b"}));
}

TEST(PatternEditorRow, APatternTooLongToCheckSaysSoAndIsKeptWhole) {
    // A schema's pattern of a hundred thousand characters, of a kind that took ICU
    // seconds to compile: shown and committed whole, but not compiled on each key.
    QString hostile;
    while (hostile.size() < 100000) hostile += QStringLiteral("(a){2}");
    CommitLog commits;
    auto* row = new PatternEditorRow(hostile, commits.handler());
    InspectorHost host(row, {360, 200});
    EXPECT_EQ(row->patternField()->text(), hostile);
    EXPECT_EQ(row->validityShown(), Validity::tooLong);
    EXPECT_EQ(row->validityMark()->toolTip(), QString::fromUtf8(PatternEditorRow::tooLongMessage));
    EXPECT_TRUE(row->limitNote()->isVisible());
    EXPECT_EQ(row->limitNote()->text(), QString::fromUtf8(PatternEditorRow::tooLongMessage));
    typeInto(row->testField(), QStringLiteral("aa"));
    EXPECT_EQ(row->testShown(), TestMark::tooLong);
    host.save(QStringLiteral("pattern-editor-too-long.png"));

    // Typed down to a checkable length, the marks come back and the note goes.
    enter(row->patternField(), QStringLiteral("(a){2}"));
    EXPECT_EQ(row->validityShown(), Validity::valid);
    EXPECT_EQ(row->testShown(), TestMark::match);
    EXPECT_FALSE(row->limitNote()->isVisible());
    EXPECT_EQ(commits.values, (std::vector<QString>{"(a){2}"}));
}

TEST(PatternEditorRow, CommitsTrimmedTextOnReturnAndOnLeaving) {
    CommitLog commits;
    auto* row = new PatternEditorRow(QStringLiteral("[0-9]+"), commits.handler());
    InspectorHost host(row, {360, 200});
    EXPECT_EQ(row->patternField()->text(), QStringLiteral("[0-9]+"));

    // The same pattern with blanks around it: nothing to commit.
    enter(row->patternField(), QStringLiteral(" [0-9]+ "));
    EXPECT_TRUE(commits.values.empty());

    enter(row->patternField(), QStringLiteral(" [a-z]+ "));
    ASSERT_EQ(commits.values.size(), 1u);
    EXPECT_EQ(commits.values[0], QStringLiteral("[a-z]+"));
    // The new pattern arrives while the field has the focus: the typed text stays.
    row->setPattern(QStringLiteral("[a-z]+"));
    EXPECT_EQ(row->patternField()->text(), QStringLiteral(" [a-z]+ "));
    // Leaving commits nothing new (its trimmed text is the pattern), and the next
    // pattern from outside shows.
    host.clickElsewhere();
    EXPECT_EQ(commits.values.size(), 1u);
    row->setPattern(QStringLiteral("x"));
    EXPECT_EQ(row->patternField()->text(), QStringLiteral("x"));

    // Leaving after a change commits it, invalid or not; an emptied field commits "".
    typeInto(row->patternField(), QStringLiteral("(unclosed"));
    host.clickElsewhere();
    ASSERT_EQ(commits.values.size(), 2u);
    EXPECT_EQ(commits.values[1], QStringLiteral("(unclosed"));
    enter(row->patternField(), QString());
    ASSERT_EQ(commits.values.size(), 3u);
    EXPECT_EQ(commits.values[2], QString());
}

TEST(ListEditors, AContextMenuOverTheFieldIsNoFocusLoss) {
    // Pasting through a field's context menu takes the keyboard for a moment: neither
    // the pattern nor a value edited in place may be written before the user leaves.
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    {
        SCOPED_TRACE("pattern");
        CommitLog commits;
        auto* row = new PatternEditorRow(QStringLiteral("[0-9]+"), commits.handler());
        InspectorHost host(row, {360, 200});
        typeInto(row->patternField(), QStringLiteral("ab"));
        row->patternField()->setCursorPosition(1);
        chooseFromContextMenu(row->patternField(), QStringLiteral("Paste"));
        EXPECT_EQ(row->patternField()->text(), QStringLiteral("aXb"));
        EXPECT_TRUE(commits.values.empty());
        host.clickElsewhere();
        EXPECT_EQ(commits.values, std::vector<QString>{QStringLiteral("aXb")});
    }
    {
        SCOPED_TRACE("enumeration value");
        std::vector<Entries> updates;
        auto* section = new EnumerationListSection({"A", "B"}, true, [&](const Entries& e) { updates.push_back(e); });
        InspectorHost host(section, {360, 300});
        const auto& row = section->valueRow(1);
        QTest::mouseDClick(row.value, Qt::LeftButton);
        ASSERT_TRUE(row.editor->isVisible());
        row.editor->setCursorPosition(1);
        chooseFromContextMenu(row.editor, QStringLiteral("Paste"));
        EXPECT_TRUE(row.editor->isVisible()) << "the editor stays open under the menu";
        EXPECT_EQ(row.editor->text(), QStringLiteral("BX"));
        EXPECT_TRUE(updates.empty());
        QTest::keyClick(row.editor, Qt::Key_Return);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(describe(updates[0]), "A@0 BX@1 ");
    }
}
