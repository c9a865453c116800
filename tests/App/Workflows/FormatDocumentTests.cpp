/*
 * Tests the model's formatDocument on the active tab. FormatFixture adds unsaved XML tabs and runs
 * format, which starts formatting with a completion callback, optionally runs a `meanwhile` step,
 * then pumps the main queue for up to ten seconds until the callback fires. The formatted text is
 * offered as the editor state's pending replacement and does not replace its text, and the tests
 * check that the indent style of the moment reaches the formatter, that an already formatted text
 * and a text typed during formatting stay unchanged, and that nothing happens without an active
 * tab.
 */
#include "App/AppTestSupport.h"

#include "XMLEditor/EditorState.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using IndentStyle = XMLEditor::IndentStyle;

struct FormatFixture : app_test::AppFixture {
    // The model is made in the member initialiser, so it exists before any addTab call.
    App::AppState& model = make();

    std::shared_ptr<App::DocumentTab> addTab(std::string text) {
        // The file URL is nullopt, so each tab holds an unsaved document.
        auto document = DocumentEngine::Document::create(Platform::UUID::random(), std::nullopt,
                                                         DocumentEngine::FileType::xml, std::move(text));
        auto tab = std::make_shared<App::DocumentTab>(document);
        model.addTab(tab);
        return tab;
    }

    // Starts formatting; `meanwhile` runs before the formatter's answer is taken.
    void format(const std::function<void()>& meanwhile = {}) {
        bool done = false;
        model.formatDocument([&] { done = true; });
        // `meanwhile` runs after formatting has started but before the queue is pumped, so its
        // edits stand for typing while the formatter runs.
        if (meanwhile) meanwhile();
        ASSERT_TRUE(mainQueue->runUntil([&] { return done; }, std::chrono::seconds(10)));
    }
};

} // namespace

TEST(FormatDocument, TheTabsIndentationReachesTheFormatterAndItsResultBecomesThePendingReplacement) {
    struct Case {
        IndentStyle style;
        std::string formatted;
    };
    const Case cases[] = {
        {IndentStyle::spaces(2), "<?xml version=\"1.0\"?>\n<r>\n  <a>\n    <b/>\n  </a>\n</r>\n"},
        {IndentStyle::spaces(4), "<?xml version=\"1.0\"?>\n<r>\n    <a>\n        <b/>\n    </a>\n</r>\n"},
        {IndentStyle::tabs(), "<?xml version=\"1.0\"?>\n<r>\n\t<a>\n\t\t<b/>\n\t</a>\n</r>\n"},
    };
    FormatFixture fixture;
    auto tab = fixture.addTab("<?xml version=\"1.0\"?><r><a><b/></a></r>");
    // One tab formatted again under each style: the style of the moment counts.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.style.toJSON());
        tab->editorState().updateConfiguration([&](auto& configuration) { configuration.indentStyle = test.style; });
        // The previous case's replacement is cleared so each case sees only its own result.
        tab->editorState().setPendingReplacement(std::nullopt);
        fixture.format();
        EXPECT_EQ(tab->editorState().pendingReplacement(), QString::fromStdString(test.formatted));
        // The editor has not taken it: the text and the document stay as they were.
        EXPECT_EQ(tab->editorState().text(), "<?xml version=\"1.0\"?><r><a><b/></a></r>");
    }
    // formatterOptions is static and maps the editor's indent style to the formatter's, fixing LF
    // line endings, unsorted attributes and a kept XML declaration.
    const auto options = App::AppState::formatterOptions(IndentStyle::tabs());
    EXPECT_EQ(options.indentStyle, XMLEngine::XMLFormatter::IndentStyle::tabs());
    EXPECT_EQ(options.lineEnding, XMLEngine::XMLFormatter::LineEnding::lf);
    EXPECT_FALSE(options.sortAttributes);
    EXPECT_TRUE(options.includeXMLDeclaration);
    EXPECT_EQ(App::AppState::formatterOptions(IndentStyle::spaces(4)).indentStyle,
              XMLEngine::XMLFormatter::IndentStyle::spaces(4));
}

TEST(FormatDocument, AFormattedDocumentIsLeftAlone) {
    FormatFixture fixture;
    auto tab = fixture.addTab("<?xml version=\"1.0\"?>\n<r>\n  <a/>\n</r>\n");
    // The spies count signal emissions; zero replacements and zero text changes show that an
    // output equal to the input is dropped.
    QSignalSpy replacements(&tab->editorState(), &XMLEditor::EditorState::pendingReplacementChanged);
    QSignalSpy texts(&tab->editorState(), &XMLEditor::EditorState::textChanged);
    fixture.format();
    EXPECT_EQ(replacements.count(), 0);
    EXPECT_EQ(texts.count(), 0);
    EXPECT_FALSE(tab->editorState().isDirty());
    EXPECT_FALSE(tab->document()->isDirty());
}

TEST(FormatDocument, WhatTheUserTypesWhileTheFormatterRunsIsNotReplaced) {
    FormatFixture fixture;
    auto tab = fixture.addTab("<r><a/></r>");
    // The text changes while formatting runs, so the result is discarded and no replacement is
    // offered.
    fixture.format([&] { tab->editorState().setText("<r><a/>typed</r>"); });
    EXPECT_EQ(tab->editorState().pendingReplacement(), std::nullopt);
    EXPECT_EQ(tab->editorState().text(), "<r><a/>typed</r>");
}

TEST(FormatDocument, WithoutAnActiveTabNothingHappens) {
    FormatFixture fixture;
    auto tab = fixture.addTab("<r><a/></r>");
    fixture.model.setActiveTabID(std::nullopt);
    // format still returns because the completion callback fires even without an active tab;
    // otherwise the ten-second wait would fail.
    fixture.format();
    EXPECT_EQ(tab->editorState().pendingReplacement(), std::nullopt);
}
