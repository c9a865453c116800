#pragma once

#include "XMLEditor/EditorTypes.h"

#include "SharedUI/SyntaxColorRole.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace XMLEditor {

// The fast colouring path: a small state machine over one line at a time, whose
// state carries from the end of a line to the start of the next, with the state at
// the start of every line remembered so that an edit re-tokenizes only the lines it
// touched and those after it whose start state changed. Positions are UTF-16 code
// units of the whole document; only the line feed ends a line.
class XMLLineTokenizer {
public:
    struct LineState {
        enum class Kind { normal, inTag, inAttributeValue, inComment, inCDATA, inPI, inDoctype };
        Kind kind = Kind::normal;
        bool afterEquals = false;  // inTag only
        char16_t quoteChar = 0;    // inAttributeValue only

        static LineState normal() { return {}; }
        static LineState inTag(bool afterEquals) { return {Kind::inTag, afterEquals, 0}; }
        static LineState inAttributeValue(char16_t quote) { return {Kind::inAttributeValue, false, quote}; }
        static LineState of(Kind kind) { return {kind, false, 0}; }
        friend bool operator==(const LineState&, const LineState&) = default;
    };

    struct Token {
        SharedUI::SyntaxColorRole role;
        TextRange utf16Range;
        friend bool operator==(const Token&, const Token&) = default;
    };

    // Lines of a text, read one by one; the editor reads them from its text view
    // rather than building the whole text for a small edit.
    class LineSource {
    public:
        virtual ~LineSource() = default;
        virtual qsizetype lineCount() const = 0;
        virtual qsizetype lineOffset(qsizetype line) const = 0;
        // The line's text, its line feed included.
        virtual QString line(qsizetype line) const = 0;
    };

    struct Scan {
        std::vector<LineState> lineStates;
        std::vector<qsizetype> lineOffsets;
    };

    // Entry i is the state at the start of line i; after a full pass one more entry
    // than lines, the last being the state at the end of the text.
    std::vector<LineState> lineStates{LineState::normal()};
    // Line start offsets, filled only from a state-only scan.
    std::vector<qsizetype> lineOffsets{0};

    // Full pass; replaces lineStates.
    std::vector<Token> tokenize(QStringView text);
    // After an edit: re-tokenizes lines [startLine, endLine) of the new text and then
    // goes on while the state at a line's end differs from the one stored before.
    std::vector<Token> tokenizeLines(QStringView text, qsizetype startLine, qsizetype endLine);
    std::vector<Token> tokenizeLines(const LineSource& lines, qsizetype startLine, qsizetype endLine);
    // The document range of the lines the last tokenizeLines went through.
    TextRange lastPassSpan;
    // One line (with its line feed), starting in `state`; appends its tokens to `out`
    // at document positions lineOffset + index and returns the state at its end.
    static LineState tokenizeLine(QStringView line, LineState state, qsizetype lineOffset, std::vector<Token>& out);
    // Line start states and offsets of a whole text, without tokens; touches no
    // instance state, so it may run on any thread.
    static Scan scanLineStates(QStringView text);
    // The line holding `offset`, by the last scan's line offsets.
    qsizetype lineIndex(qsizetype offset) const;

    // Keeps lineStates aligned with the text when an edit at `line` replaced
    // `removedLines` line feeds by `insertedLines`: entries after the line shift
    // with the text, so the settling test of tokenizeLines compares the right lines.
    void noteLinesChanged(qsizetype line, qsizetype removedLines, qsizetype insertedLines);
};

} // namespace XMLEditor
