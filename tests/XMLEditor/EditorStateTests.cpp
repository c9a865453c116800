/*
 * Unit tests for EditorState, the model the editor view and its host both read and write, and for
 * the JSON form of IndentStyle. The state tests check the starting values, and that setters report
 * only real changes through both Qt signals and plain callbacks. Two cases report on every write:
 * in-place configuration updates and the completion delegate, which the state holds weakly. The
 * IndentStyle tests pin the encoded shape, which inputs throw DecodingError, and that space counts
 * outside 1 to 16 decode as the default of two.
 */
#include "XMLEditor/EditorState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace XMLEditor;

TEST(EditorState, StartsEmptyOfEverythingButItsArguments) {
    EditorState state(u"<a/>"_qs, u"UTF-8"_qs, EditorConfiguration{});
    EXPECT_EQ(state.cursorPosition(), (CursorPosition{1, 1}));
    EXPECT_FALSE(state.selectionRange());
    EXPECT_FALSE(state.isDirty());
    EXPECT_TRUE(state.diagnostics().isEmpty());
    EXPECT_FALSE(state.scrollToLine());
    EXPECT_FALSE(state.pendingReplacement());
    EXPECT_FALSE(state.completionDelegate());
    EXPECT_FALSE(state.finalizePlaceholders());
    // These defaults are what `EditorConfiguration{}` gives every other test: word wrap, two-space
    // indents and a font size of 13.
    EditorConfiguration defaults;
    EXPECT_EQ(defaults.wrapMode, EditorConfiguration::WrapMode::word);
    EXPECT_EQ(defaults.indentStyle, IndentStyle::spaces(2));
    EXPECT_EQ(defaults.fontSize, 13.0);
}

TEST(EditorState, TextChangesMakeItDirtyClearDiagnosticsAndReport) {
    EditorState state(u"a"_qs, u"UTF-8"_qs, EditorConfiguration{});
    std::vector<bool> dirtyCalls;
    int textCalls = 0;
    // Both the callbacks and the Qt signals are observed, because a change must reach both kinds
    // of listener.
    state.setOnDirtyChange([&](bool dirty) { dirtyCalls.push_back(dirty); });
    state.setOnTextChange([&] { ++textCalls; });
    QSignalSpy textSignal(&state, &EditorState::textChanged);
    QSignalSpy diagnosticsSignal(&state, &EditorState::diagnosticsChanged);

    state.setDiagnostics({DiagnosticMarker{DiagnosticMarker::Severity::error, u"bad"_qs, 1, std::nullopt}});
    state.setText(u"a"_qs); // identical: nothing happens
    EXPECT_EQ(textSignal.count(), 0);
    EXPECT_EQ(state.diagnostics().size(), 1);
    EXPECT_EQ(textCalls, 0);

    // Two real edits give two text callbacks but only one dirty report, since dirtiness goes from
    // false to true just once. The first edit also clears the diagnostics set above.
    state.setText(u"ab"_qs);
    state.setText(u"abc"_qs);
    EXPECT_EQ(dirtyCalls, std::vector<bool>{true});
    EXPECT_EQ(textCalls, 2);
    EXPECT_TRUE(state.diagnostics().isEmpty());
    EXPECT_EQ(diagnosticsSignal.count(), 2); // set once, cleared once; the second edit found it empty

    // The second markClean finds the state already clean and reports nothing, so false is reported
    // only once.
    state.markClean();
    state.markClean();
    EXPECT_EQ(dirtyCalls, (std::vector<bool>{true, false}));
}

TEST(EditorState, EqualWritesTellNobodyButChangesInPlaceAlwaysDo) {
    EditorState state(u""_qs, u"UTF-8"_qs, EditorConfiguration{});
    QSignalSpy configuration(&state, &EditorState::configurationChanged);
    QSignalSpy scroll(&state, &EditorState::scrollToLineChanged);
    QSignalSpy delegate(&state, &EditorState::completionDelegateChanged);
    state.setConfiguration(EditorConfiguration{});
    EXPECT_EQ(configuration.count(), 0);
    // The closure sets fontSize to the value it already has, yet the signal still fires: an
    // in-place update is not compared with the old configuration.
    state.updateConfiguration([](EditorConfiguration& c) { c.fontSize = 13.0; });
    EXPECT_EQ(configuration.count(), 1);
    state.setScrollToLine(12);
    state.setScrollToLine(12);
    EXPECT_EQ(scroll.count(), 1);
    state.setCompletionDelegate(nullptr);
    EXPECT_EQ(delegate.count(), 1); // no equality: every write tells

    // TextRange is {location, length}. A zero length is a bare caret, so no selection length is
    // reported.
    state.setSelectionRange(TextRange{3, 0});
    EXPECT_EQ(state.selectionLength(), std::nullopt);
    state.setSelectionRange(TextRange{3, 5});
    EXPECT_EQ(state.selectionLength(), 5);
}

TEST(EditorState, CompletionDelegateIsHeldWeakly) {
    struct Delegate : EditorCompletionDelegate {
        // The reply is called at once with an empty list. The test only needs a concrete delegate
        // to hold.
        void completionItems(qsizetype, const QString&, std::function<void(QList<EditorCompletionItem>)> reply) override {
            reply({});
        }
    };
    EditorState state(u""_qs, u"UTF-8"_qs, EditorConfiguration{});
    auto delegate = std::make_shared<Delegate>();
    state.setCompletionDelegate(delegate);
    EXPECT_EQ(state.completionDelegate(), delegate);
    // The state keeps no strong reference, so once the test drops the last shared_ptr the state
    // reads null.
    delegate.reset();
    EXPECT_EQ(state.completionDelegate(), nullptr);
}

TEST(IndentStyle, JSONFormAndDecodingErrors) {
    // Each style encodes as one key named after its case, holding an object. The spaces count is
    // stored under "_0".
    EXPECT_EQ(IndentStyle::spaces(4).toJSON(), R"({"spaces":{"_0":4}})");
    EXPECT_EQ(IndentStyle::tabs().toJSON(), R"({"tabs":{}})");
    for (auto style : {IndentStyle::spaces(4), IndentStyle::tabs()}) EXPECT_EQ(IndentStyle::fromJSON(style.toJSON()), style);
    // Unknown keys beside a case key are ignored. Only case keys count towards the one-key rule
    // checked below.
    EXPECT_EQ(IndentStyle::fromJSON(R"({"tabs":{},"other":1})"), IndentStyle::tabs());

    for (const char* json : {"{}", R"({"spaces":{"_0":2},"tabs":{}})"}) {
        try {
            IndentStyle::fromJSON(json);
            FAIL() << json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.description(), "Invalid number of keys found, expected one.");
        }
    }
    // A mistyped count, a missing count, a payload that is not an object, and a top level that is
    // not an object all throw.
    for (const char* json : {R"({"spaces":{"_0":"2"}})", R"({"spaces":{}})", R"({"tabs":1})", "[]"})
        EXPECT_THROW(IndentStyle::fromJSON(json), DecodingError) << json;
}

TEST(IndentStyle, SpaceCountsOutOfRangeReadAsTheDefault) {
    struct Case {
        const char* json;
        IndentStyle expected;
    };
    // Counts from 1 to 16 are kept; anything else reads as spaces(2). For example, 4294967300 is
    // 2^32 + 4, which a 32-bit truncation would turn into a valid 4, so it must be range-checked
    // before narrowing.
    const Case cases[] = {
        {R"({"spaces":{"_0":1}})", IndentStyle::spaces(1)},
        {R"({"spaces":{"_0":16}})", IndentStyle::spaces(16)},
        {R"({"spaces":{"_0":4294967298}})", IndentStyle::spaces(2)}, // not 2 by narrowing: out of range
        {R"({"spaces":{"_0":4294967300}})", IndentStyle::spaces(2)}, // would narrow to 4
        {R"({"spaces":{"_0":-4}})", IndentStyle::spaces(2)},
        {R"({"spaces":{"_0":-4294967292}})", IndentStyle::spaces(2)}, // would narrow to 4
        {R"({"spaces":{"_0":0}})", IndentStyle::spaces(2)},
        {R"({"spaces":{"_0":17}})", IndentStyle::spaces(2)},
        {R"({"spaces":{"_0":18446744073709551615}})", IndentStyle::spaces(2)},
    };
    for (const auto& c : cases) EXPECT_EQ(IndentStyle::fromJSON(c.json), c.expected) << c.json;
}
