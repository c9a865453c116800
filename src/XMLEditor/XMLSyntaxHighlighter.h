#pragma once

#include "XMLEditor/XMLLineTokenizer.h"
#include "XMLEditor/XMLTextView.h"

#include "SharedUI/AppTheme.h"

#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TSLanguage;
struct TSParser;
struct TSQuery;
struct TSTree;

namespace XMLEditor {

// The highlighter could not be set up (grammar, query file or query).
class SyntaxHighlighterError : public std::runtime_error {
public:
    explicit SyntaxHighlighterError(const std::string& description) : std::runtime_error(description) {}
    std::string description() const { return what(); }
};

// One completed tree-sitter parse of the editor text (UTF-16, so a node's byte
// offset is twice its UTF-16 offset).
class SyntaxTree {
public:
    explicit SyntaxTree(TSTree* tree);
    ~SyntaxTree();
    SyntaxTree(const SyntaxTree&) = delete;
    SyntaxTree& operator=(const SyntaxTree&) = delete;
    TSTree* get() const { return tree_; }

private:
    TSTree* tree_;
};

// Colours one text view: the line tokenizer synchronously on every request, and a
// whole-text tree-sitter parse 0.15 seconds after the last request, whose captures
// refine the colours around the viewport. Colours are Scintilla styles, which change
// how text is drawn, never the text or its undo history.
class XMLSyntaxHighlighter : public QObject {
    Q_OBJECT
public:
    static constexpr std::string_view fallbackHighlightQuery =
        "(STag (Name) @tag)\n"
        "(ETag (Name) @tag)\n"
        "(EmptyElemTag (Name) @tag)\n"
        "(Attribute (Name) @property)\n"
        "(Attribute (AttValue) @string)\n"
        "(Comment) @comment\n"
        "(CharData) @markup\n"
        "(CDSect (CData) @markup.raw)\n"
        "(PI) @embedded\n"
        "[\"<\" \">\" \"</\" \"/>\" \"<?\" \"?>\" \"<!\" \"]]>\" \"=\"] @punctuation.delimiter";
    // Style numbers: 0 is plain text, roles follow in their order, then punctuation.
    static int styleFor(SharedUI::SyntaxColorRole role) { return 1 + int(role); }
    static constexpr int punctuationStyle = 9;
    static constexpr qsizetype captureMargin = 2000;
    static constexpr int treeSitterDelayMilliseconds = 150;

    // Throws SyntaxHighlighterError. The query is "xml/highlights.scm" in the first
    // resource folder that has it, else the built-in fallback query.
    XMLSyntaxHighlighter(XMLTextView* textView, const SharedUI::AppTheme& theme,
                         const std::vector<std::filesystem::path>& resourceFolders);
    ~XMLSyntaxHighlighter() override;

    bool isViewportOnlyMode = false;
    std::function<void()> onDidHighlight;

    // Full pass over `text`, or over the view's text.
    void highlightAll(const std::optional<QString>& text = std::nullopt);
    // After an edit: lines [startLine, endLine) of the view were touched.
    void highlightEditedLines(qsizetype startLine, qsizetype endLine);
    // Keeps the stored tokens and line states in step with any change of the text;
    // the tree of the text before it is dropped and a new parse scheduled.
    void noteEdit(const TextChange& change);
    void highlightViewport();
    void applyTokensToViewport();
    void applyTreeHighlights(const std::shared_ptr<const SyntaxTree>& tree);
    void nudgeViewport();
    bool isInsideNonCompletingToken(qsizetype offset) const;
    // Sets the style colours for the view's appearance (light or dark).
    void applyStyleColors();

    // Whether the stored tokens describe the view's current text (a new highlighter,
    // a change of mode or an unreadable change needs a full pass first).
    bool isCurrent() const { return isCurrent_; }
    void setViewportOnlyMode(bool on) {
        if (on != isViewportOnlyMode) isCurrent_ = false;
        isViewportOnlyMode = on;
    }

    const std::shared_ptr<const SyntaxTree>& currentTree() const { return currentTree_; }
    const std::vector<XMLLineTokenizer::Token>& lastTokens() const { return lastTokens_; }
    const XMLLineTokenizer& tokenizer() const { return tokenizer_; }
    const SharedUI::AppTheme& theme() const { return *theme_; }
    // The captures a tree gives within a UTF-16 range, as (range, style), in cursor order.
    std::vector<std::pair<TextRange, int>> collectCaptures(const SyntaxTree& tree, TextRange range,
                                                           qsizetype textLength) const;

private:
    void scheduleTreeSitterPass();
    void startTreeSitterPass();
    void applyFullStyling(const std::vector<XMLLineTokenizer::Token>& tokens);
    // Colours tokens; with a range to clear, everything else in it becomes plain text.
    void applyTokens(const std::vector<XMLLineTokenizer::Token>& tokens, std::optional<TextRange> clearing = std::nullopt);
    void mergeTokens(std::vector<XMLLineTokenizer::Token> tokens, TextRange span);
    TextRange visibleRange() const;
    void didHighlight();

    QPointer<XMLTextView> textView_;
    const SharedUI::AppTheme* theme_;
    XMLLineTokenizer tokenizer_;
    const TSLanguage* language_;
    TSParser* parser_ = nullptr;
    TSQuery* highlightQuery_ = nullptr;
    std::unordered_map<std::string, int> captureStyles_;
    std::vector<XMLLineTokenizer::Token> lastTokens_;
    std::shared_ptr<const SyntaxTree> currentTree_;
    QTimer treeSitterTimer_;
    quint64 treeSitterGeneration_ = 0;
    bool isCurrent_ = false;
};

} // namespace XMLEditor
