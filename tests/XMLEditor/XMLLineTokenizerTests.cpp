/*
 * Checks how XML text is cut into coloured tokens one line at a time, and how the state at each
 * line's end carries into the next line. Single-line cases go through the static tokenizeLine with
 * a chosen start state. Whole-text runs through tokenize fill lineStates, which tokenizeLines uses
 * to re-tokenize after an edit and which noteLinesChanged shifts as lines come and go.
 * scanLineStates gives the same per-line states with line offsets but no tokens, and lineIndex
 * maps an offset back to its line.
 */
#include "XMLEditor/XMLLineTokenizer.h"

#include <gtest/gtest.h>

using namespace XMLEditor;
using SharedUI::SyntaxColorRole;
using Token = XMLLineTokenizer::Token;
using LineState = XMLLineTokenizer::LineState;
using Kind = LineState::Kind;

namespace {
// An expected token is a role plus a UTF-16 {location, length} range, so tok(attributeName, 3, 4)
// covers characters 3 to 6.
Token tok(SyntaxColorRole role, qsizetype location, qsizetype length) { return {role, {location, length}}; }

// Tokenizes one line from the given start state and, when end is given, hands back the state the
// line ends in, so a case can check both.
std::vector<Token> tokensOfLine(const QString& line, LineState start = {}, LineState* end = nullptr) {
    std::vector<Token> tokens;
    // The third argument is 0 here, and every expected location in the cases counts from the
    // line's first character.
    LineState state = XMLLineTokenizer::tokenizeLine(line, start, 0, tokens);
    if (end) *end = state;
    return tokens;
}
} // namespace

TEST(XMLLineTokenizer, StartTagGivesItsSixTokens) {
    XMLLineTokenizer tokenizer;
    auto tokens = tokenizer.tokenize(u"<a href=\"x\">");
    // Only markup is coloured: "<" at 0, "a" at 1, "href" at 3 for 4, "=" at 7, the quoted value
    // at 8 for 3 and ">" at 11, while the blanks between them get no token.
    EXPECT_EQ(tokens, (std::vector<Token>{tok(SyntaxColorRole::element, 0, 1), tok(SyntaxColorRole::element, 1, 1),
                                          tok(SyntaxColorRole::attributeName, 3, 4), tok(SyntaxColorRole::element, 7, 1),
                                          tok(SyntaxColorRole::attributeValue, 8, 3), tok(SyntaxColorRole::element, 11, 1)}));
    // A single line with no break records two states; the scan below likewise gives three states
    // for two lines, so lineStates has an entry past the last line start.
    EXPECT_EQ(tokenizer.lineStates, (std::vector<LineState>{LineState::normal(), LineState::normal()}));
}

TEST(XMLLineTokenizer, LinesOfMarkup) {
    using R = SyntaxColorRole;
    // Each case is a line, the state it starts in, the tokens it must give and the state it must
    // end in, so a construct that spans lines is tested as two cases joined by that state, as the
    // open attribute value and the open comment are.
    struct Case {
        QString line;
        LineState start;
        std::vector<Token> tokens;
        LineState end;
    };
    // In "<!-->" the closing "-->" cannot reuse the "--" of "<!--", since only ">" follows those
    // four characters, so the line ends inside a comment. Lower-case "<!doctype>" is no doctype:
    // "!" is skipped and "doctype" at 2 for 7 reads as an attribute name. In "<élé a='v'>" the é
    // is not taken as a name character, so no element name follows "<" and the lone "l" at 2
    // becomes an attribute name. Tokens left open at a line end take its break with them, so "<!--
    // x\r\n" gives a comment 8 long.
    const Case cases[] = {
        {u"</item>"_qs, {}, {tok(R::element, 0, 2), tok(R::element, 2, 4), tok(R::element, 6, 1)}, {}},
        {u"<br/>"_qs, {}, {tok(R::element, 0, 1), tok(R::element, 1, 2), tok(R::element, 3, 2)}, {}},
        // Unquoted values read as names; quotes without "=" colour nothing.
        {u"<a v=1 'n'>"_qs, {},
         {tok(R::element, 0, 1), tok(R::element, 1, 1), tok(R::attributeName, 3, 1), tok(R::element, 4, 1),
          tok(R::attributeName, 5, 1), tok(R::attributeName, 8, 1), tok(R::element, 10, 1)},
         {}},
        {u"<a t=\"open\n"_qs, {},
         {tok(R::element, 0, 1), tok(R::element, 1, 1), tok(R::attributeName, 3, 1), tok(R::element, 4, 1),
          tok(R::attributeValue, 5, 6)},
         LineState::inAttributeValue(u'"')},
        {u"value\">\n"_qs, LineState::inAttributeValue(u'"'), {tok(R::attributeValue, 0, 6), tok(R::element, 6, 1)}, {}},
        {u"<!-- open\n"_qs, {}, {tok(R::comment, 0, 10)}, LineState::of(Kind::inComment)},
        {u"end --> text\n"_qs, LineState::of(Kind::inComment), {tok(R::comment, 0, 7)}, {}},
        {u"<!---->"_qs, {}, {tok(R::comment, 0, 7)}, {}},
        {u"<!-->"_qs, {}, {tok(R::comment, 0, 5)}, LineState::of(Kind::inComment)},
        {u"<?xml version=\"1.0\"?>"_qs, {}, {tok(R::processingInstruction, 0, 21)}, {}},
        {u"<?pi open\n"_qs, {}, {tok(R::processingInstruction, 0, 10)}, {}}, // not carried
        {u"<!DOCTYPE r [\n"_qs, {}, {tok(R::doctype, 0, 14)}, {}},
        {u"<!doctype>"_qs, {}, {tok(R::element, 0, 1), tok(R::attributeName, 2, 7), tok(R::element, 9, 1)}, {}},
        {u"<![CDATA[x]]>"_qs, {}, {tok(R::cdata, 0, 13)}, {}},
        {u"<a <b>"_qs, {}, {tok(R::element, 0, 1), tok(R::element, 1, 1), tok(R::element, 3, 1), tok(R::element, 4, 1),
                             tok(R::element, 5, 1)}, {}},
        {u"plain text only\n"_qs, {}, {}, {}},
        {u"<!-- x\r\n"_qs, {}, {tok(R::comment, 0, 8)}, LineState::of(Kind::inComment)},
        {u"<\u00e9l\u00e9 a='v'>"_qs, {},
         {tok(R::element, 0, 1), tok(R::attributeName, 2, 1), tok(R::attributeName, 5, 1), tok(R::element, 6, 1),
          tok(R::attributeValue, 7, 3), tok(R::element, 10, 1)},
         {}},
    };
    // Every case runs even after a failure, and the line text is printed with each mismatch to
    // tell the cases apart.
    for (const auto& c : cases) {
        LineState end;
        EXPECT_EQ(tokensOfLine(c.line, c.start, &end), c.tokens) << c.line.toStdString();
        EXPECT_EQ(end, c.end) << c.line.toStdString();
    }
}

TEST(XMLLineTokenizer, OpeningACommentRetokenizesDownToItsEnd) {
    QStringList lines;
    for (int i = 0; i < 10; ++i) lines << (i == 6 ? u"-->"_qs : u"<l>x</l>"_qs);
    XMLLineTokenizer tokenizer;
    tokenizer.tokenize(lines.join(u'\n'));
    auto before = tokenizer.lineStates;

    lines[2] = u"<!--<l>x</l>"_qs;
    QString edited = lines.join(u'\n');
    auto tokens = tokenizer.tokenizeLines(edited, 2, 4);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.front().utf16Range.location, edited.indexOf(u"<!--"));
    EXPECT_EQ(tokens.back(), tok(SyntaxColorRole::comment, edited.indexOf(u"-->"), 3)); // line 6, up to "-->"
    for (std::size_t i = 3; i <= 6; ++i) EXPECT_EQ(tokenizer.lineStates[i], LineState::of(Kind::inComment)) << i;
    for (std::size_t i = 7; i < before.size(); ++i) EXPECT_EQ(tokenizer.lineStates[i], before[i]) << i;

    // Without any "-->" the pass runs to the last line.
    lines[2] = lines[6] = u"<l>x</l>"_qs;
    XMLLineTokenizer open;
    open.tokenize(lines.join(u'\n'));
    lines[2] = u"<!--"_qs;
    edited = lines.join(u'\n');
    // With nothing to close the comment, the last token ends at the text's end, so the pass covers
    // every remaining line.
    tokens = open.tokenizeLines(edited, 2, 4);
    EXPECT_EQ(tokens.back().utf16Range.end(), edited.size());
}

TEST(XMLLineTokenizer, ScanGivesLineStatesAndOffsets) {
    // "<!-- a\n" is 7 characters long, so the second line starts at 7 and the text ends at 12.
    // Each state pairs with the offset at the same index, and in all three texts here the last
    // offset equals the text's length.
    auto scan = XMLLineTokenizer::scanLineStates(u"<!-- a\nb -->");
    EXPECT_EQ(scan.lineStates,
              (std::vector<LineState>{LineState::normal(), LineState::of(Kind::inComment), LineState::normal()}));
    EXPECT_EQ(scan.lineOffsets, (std::vector<qsizetype>{0, 7, 12}));

    scan = XMLLineTokenizer::scanLineStates(u"a\n");
    EXPECT_EQ(scan.lineStates, (std::vector<LineState>{LineState::normal(), LineState::normal()}));
    EXPECT_EQ(scan.lineOffsets, (std::vector<qsizetype>{0, 2}));
    // Empty text still has one offset, 0.
    scan = XMLLineTokenizer::scanLineStates(u"");
    EXPECT_EQ(scan.lineOffsets, (std::vector<qsizetype>{0}));
    // The scanner carries processing instructions over line ends, unlike the tokenizer.
    scan = XMLLineTokenizer::scanLineStates(u"<?pi\n?><a b=\n'x\ny'>");
    EXPECT_EQ(scan.lineStates, (std::vector<LineState>{LineState::normal(), LineState::of(Kind::inPI),
                                                       LineState::inTag(true), LineState::inAttributeValue(u'\''),
                                                       LineState::normal()}));

    XMLLineTokenizer tokenizer;
    tokenizer.lineOffsets = {0, 7, 12};
    for (auto [offset, line] : {std::pair{3, 0}, {7, 1}, {11, 1}, {12, 2}, {40, 2}, {-1, 0}})
        EXPECT_EQ(tokenizer.lineIndex(offset), line) << offset;
}

TEST(XMLLineTokenizer, LineStatesFollowLinesAddedAndRemoved) {
    XMLLineTokenizer tokenizer;
    tokenizer.tokenize(u"<a\nb='1'>\n<!--\nx\n-->\n");
    auto states = tokenizer.lineStates; // normal, inTag, normal, inComment, inComment, normal
    tokenizer.noteLinesChanged(0, 0, 2);
    ASSERT_EQ(tokenizer.lineStates.size(), states.size() + 2);
    EXPECT_EQ(tokenizer.lineStates[3], states[1]);
    EXPECT_EQ(tokenizer.lineStates[5], states[3]);
    tokenizer.noteLinesChanged(0, 2, 0);
    EXPECT_EQ(tokenizer.lineStates, states);
}
