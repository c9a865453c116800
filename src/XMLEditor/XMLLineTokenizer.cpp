/*
 * Splits XML into coloured tokens one line at a time, carrying a LineState from the end of each
 * line into the next so that comments, CDATA sections and quoted values can span lines.
 * lineStates[i] is the state at the start of line i, so it holds one more entry than there are
 * lines. tokenize rebuilds these states from scratch. tokenizeLines re-reads from a stored state
 * and stops once a line ends in the state already recorded after it. noteLinesChanged keeps the
 * entries aligned with the lines after an edit, and scanLineStates computes states and line
 * offsets in one pass without making tokens.
 */
#include "XMLEditor/XMLLineTokenizer.h"

#include <algorithm>

namespace XMLEditor {

using SharedUI::SyntaxColorRole;
using Kind = XMLLineTokenizer::LineState::Kind;
using LineState = XMLLineTokenizer::LineState;
using Token = XMLLineTokenizer::Token;

namespace {

// Only ASCII letters, digits and - . : _ count, so a name stops at the first other unit, including
// any non-ASCII letter.
bool isNameUnit(char16_t u) {
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
           u == ':' || u == '_';
}

bool startsWithAt(QStringView line, qsizetype p, QStringView what) {
    return p + what.size() <= line.size() && line.sliced(p, what.size()) == what;
}

// The index just past `delimiter` when it lies wholly inside the line from `from`, else -1.
qsizetype endOf(QStringView line, qsizetype from, QStringView delimiter) {
    // A start past the end of the line finds nothing.
    if (from > line.size()) return -1;
    qsizetype at = line.indexOf(delimiter, from);
    return at < 0 ? -1 : at + delimiter.size();
}

// The next line of `text` from `start`: its length including the line feed.
qsizetype lineLength(QStringView text, qsizetype start) {
    qsizetype feed = text.indexOf(u'\n', start);
    // Without a line feed the line runs to the end of the text: for "ab\ncd" the length is 3 from
    // 0 and 2 from 3.
    return (feed < 0 ? text.size() : feed + 1) - start;
}

} // namespace

LineState XMLLineTokenizer::tokenizeLine(QStringView line, LineState state, qsizetype lineOffset, std::vector<Token>& out) {
    const qsizetype length = line.size();
    qsizetype p = 0;
    // Token ranges are absolute offsets in the whole text, and empty ranges are dropped.
    auto push = [&](SyntaxColorRole role, qsizetype from, qsizetype to) {
        if (to > from) out.push_back(Token{role, TextRange{lineOffset + from, to - from}});
    };
    // A construct closed by `delimiter` (searched from `searchFrom`) or running to the end of the line.
    auto delimited = [&](SyntaxColorRole role, qsizetype from, qsizetype searchFrom, QStringView delimiter, Kind open) {
        // When the closer is on this line, the token ends after it and scanning resumes in normal
        // state. Otherwise the token runs to the end of the line and the open kind is carried to
        // the next line.
        qsizetype end = endOf(line, searchFrom, delimiter);
        if (end >= 0) {
            push(role, from, end);
            state = LineState::normal();
            p = end;
        } else {
            push(role, from, length);
            state = LineState::of(open);
            p = length;
        }
    };

    while (p < length) {
        const char16_t u = line[p].unicode();
        switch (state.kind) {
        case Kind::normal:
            if (u != '<') {
                ++p;
            } else if (startsWithAt(line, p, u"<!--")) {
                // Closers are searched for only after the opener, so "<!-->" does not close itself
                // and the comment carries on.
                delimited(SyntaxColorRole::comment, p, p + 4, u"-->", Kind::inComment);
            } else if (startsWithAt(line, p, u"<![CDATA[")) {
                delimited(SyntaxColorRole::cdata, p, p + 9, u"]]>", Kind::inCDATA);
            } else if (startsWithAt(line, p, u"<?")) {
                delimited(SyntaxColorRole::processingInstruction, p, p + 2, u"?>", Kind::inPI);
            } else if (startsWithAt(line, p, u"<!DOCTYPE")) {
                // A '<!' that is not a comment, CDATA or DOCTYPE falls through to the element
                // branch.
                delimited(SyntaxColorRole::doctype, p, p + 9, u">", Kind::inDoctype);
            } else {
                // An element tag colours '<' or '</' and then its ASCII name; after that,
                // attributes are read in tag state.
                qsizetype q = (p + 1 < length && line[p + 1] == u'/') ? p + 2 : p + 1;
                push(SyntaxColorRole::element, p, q);
                qsizetype r = q;
                while (r < length && isNameUnit(line[r].unicode())) ++r;
                push(SyntaxColorRole::element, q, r);
                state = LineState::inTag(false);
                p = r;
            }
            break;
        case Kind::inTag:
            if (u == '/' && p + 1 < length && line[p + 1] == u'>') {
                push(SyntaxColorRole::element, p, p + 2);
                state = LineState::normal();
                p += 2;
            } else if (u == '=') {
                push(SyntaxColorRole::element, p, p + 1);
                state.afterEquals = true;
                ++p;
            } else if (u == '>') {
                push(SyntaxColorRole::element, p, p + 1);
                state = LineState::normal();
                ++p;
            } else if (state.afterEquals && (u == '"' || u == '\'')) {
                qsizetype close = line.indexOf(QChar(u), p + 1);
                if (close >= 0) {
                    push(SyntaxColorRole::attributeValue, p, close + 1);
                    state.afterEquals = false;
                    p = close + 1;
                } else {
                    push(SyntaxColorRole::attributeValue, p, length);
                    state = LineState::inAttributeValue(u);
                    p = length;
                }
            } else if (u == '<') {
                // p is not advanced, so the normal branch reads this '<' on the next pass.
                state = LineState::normal(); // a tag left open ends at the next markup
            } else if (isNameUnit(u)) {
                qsizetype r = p;
                while (r < length && isNameUnit(line[r].unicode())) ++r;
                push(SyntaxColorRole::attributeName, p, r);
                state.afterEquals = false;
                p = r;
            } else {
                ++p;
            }
            break;
        case Kind::inAttributeValue: {
            // On a continued value the search starts at the line start, because the opening quote
            // lay on an earlier line.
            qsizetype close = line.indexOf(QChar(state.quoteChar), p);
            if (close >= 0) {
                push(SyntaxColorRole::attributeValue, p, close + 1);
                state = LineState::inTag(false);
                p = close + 1;
            } else {
                push(SyntaxColorRole::attributeValue, p, length);
                p = length;
            }
            break;
        }
        // A construct carried over from the previous line is coloured from the line's start up to
        // its closer.
        case Kind::inComment: delimited(SyntaxColorRole::comment, p, p, u"-->", Kind::inComment); break;
        case Kind::inCDATA: delimited(SyntaxColorRole::cdata, p, p, u"]]>", Kind::inCDATA); break;
        case Kind::inPI: delimited(SyntaxColorRole::processingInstruction, p, p, u"?>", Kind::inPI); break;
        case Kind::inDoctype: delimited(SyntaxColorRole::doctype, p, p, u">", Kind::inDoctype); break;
        }
    }
    // Processing instructions and DOCTYPEs are coloured on their first line only.
    if (state.kind == Kind::inPI || state.kind == Kind::inDoctype) state = LineState::normal();
    return state;
}

std::vector<Token> XMLLineTokenizer::tokenize(QStringView text) {
    std::vector<Token> tokens;
    // Starts over with a single entry, the normal state before the first line, and appends the end
    // state of each line.
    lineStates.assign(1, LineState::normal());
    LineState state;
    for (qsizetype offset = 0; offset < text.size();) {
        qsizetype length = lineLength(text, offset);
        state = tokenizeLine(text.sliced(offset, length), state, offset, tokens);
        lineStates.push_back(state);
        offset += length;
    }
    return tokens;
}

namespace {
// Lines of a string, read in order from any first line.
class StringLines : public XMLLineTokenizer::LineSource {
public:
    // A final line without a line feed still counts: "a\nb" has 2 lines, "a\n" has 1 and an empty
    // text has none.
    explicit StringLines(QStringView text)
        : text_(text), count_(text.count(u'\n') + (!text.isEmpty() && !text.endsWith(u'\n') ? 1 : 0)) {}
    qsizetype lineCount() const override { return count_; }
    qsizetype lineOffset(qsizetype line) const override {
        // Reading forward reuses the last line found, so visiting lines in order walks the text
        // once; asking for an earlier line restarts from the top.
        if (line < cachedLine_) cachedLine_ = 0, cachedOffset_ = 0;
        for (; cachedLine_ < line; ++cachedLine_) cachedOffset_ += lineLength(text_, cachedOffset_);
        return cachedOffset_;
    }
    QString line(qsizetype line) const override {
        qsizetype offset = lineOffset(line);
        return text_.sliced(offset, lineLength(text_, offset)).toString();
    }

private:
    QStringView text_;
    qsizetype count_;
    mutable qsizetype cachedLine_ = 0;
    mutable qsizetype cachedOffset_ = 0;
};
} // namespace

std::vector<Token> XMLLineTokenizer::tokenizeLines(QStringView text, qsizetype startLine, qsizetype endLine) {
    return tokenizeLines(StringLines(text), startLine, endLine);
}

std::vector<Token> XMLLineTokenizer::tokenizeLines(const LineSource& lines, qsizetype startLine, qsizetype endLine) {
    const qsizetype lineCount = lines.lineCount();
    // New entries start normal; existing entries keep whatever earlier passes stored.
    lineStates.resize(std::size_t(lineCount + 1), LineState::normal());
    std::vector<Token> tokens;
    qsizetype s = std::max<qsizetype>(startLine, 0);
    lastPassSpan = {};
    if (s >= lineCount) return tokens;

    qsizetype offset = lines.lineOffset(s);
    lastPassSpan.location = offset;
    // The stored state at the start of startLine seeds the pass, so the lines above it are not
    // re-read.
    LineState state = lineStates[std::size_t(s)];
    qsizetype limit = std::min(lineCount, endLine);
    for (qsizetype i = s; i < lineCount; ++i) {
        QString line = lines.line(i);
        state = tokenizeLine(line, state, offset, tokens);
        offset += line.size();
        // Every line up to limit is re-tokenized. Past limit, the pass stops at the first line
        // whose new end state equals the stored one, since the states recorded after it still
        // hold. The comparison reads the old entry before it is overwritten.
        bool settled = i >= limit && lineStates[std::size_t(i + 1)] == state;
        lineStates[std::size_t(i + 1)] = state;
        if (settled) break;
    }
    // lastPassSpan covers the text actually re-tokenized, from startLine's offset to the end of
    // the last line read; it stays empty when startLine is past the last line.
    lastPassSpan.length = offset - lastPassSpan.location;
    return tokens;
}

XMLLineTokenizer::Scan XMLLineTokenizer::scanLineStates(QStringView text) {
    Scan scan{{LineState::normal()}, {0}};
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    LineState state;
    // at refuses to read past the end, so a closer cut off by the end of the text simply does not
    // match.
    auto at = [&](qsizetype i, char16_t u) { return i < n && units[i] == u; };
    for (qsizetype i = 0; i < n;) {
        const char16_t u = units[i];
        if (u == '\n') {
            scan.lineStates.push_back(state);
            scan.lineOffsets.push_back(i + 1);
            ++i;
            continue;
        }
        switch (state.kind) {
        case Kind::inTag:
            // Inside a tag, '=' sets afterEquals. After it, spaces and tabs are skipped, a quote
            // opens a value, and any other unit clears the flag.
            if (u == '=') state = LineState::inTag(true);
            else if (u == '>') state = LineState::normal();
            else if (state.afterEquals) {
                if (u == '"' || u == '\'') state = LineState::inAttributeValue(u);
                else if (u != '\t' && u != ' ') state = LineState::inTag(false);
            }
            ++i;
            break;
        case Kind::inAttributeValue:
            if (u == state.quoteChar) state = LineState::inTag(false);
            ++i;
            break;
        case Kind::inComment:
            // Here states carry across line feeds unchanged, processing instructions and DOCTYPEs
            // included.
            if (u == '-' && at(i + 1, '-') && at(i + 2, '>')) state = LineState::normal(), i += 3;
            else ++i;
            break;
        case Kind::inCDATA:
            if (u == ']' && at(i + 1, ']') && at(i + 2, '>')) state = LineState::normal(), i += 3;
            else ++i;
            break;
        case Kind::inPI:
            if (u == '?' && at(i + 1, '>')) state = LineState::normal(), i += 2;
            else ++i;
            break;
        case Kind::inDoctype:
            if (u == '>') state = LineState::normal();
            ++i;
            break;
        case Kind::normal:
            // After '<', "!--" opens a comment. "![C" opens CDATA when at least nine units remain,
            // and all nine units of its opener are skipped at once. Any other '!' opens a
            // declaration in DOCTYPE state, '?' opens a processing instruction, and anything else
            // opens a tag.
            if (u != '<') ++i;
            else if (at(i + 1, '!') && at(i + 2, '-') && at(i + 3, '-')) state = LineState::of(Kind::inComment), i += 4;
            else if (i + 8 < n && at(i + 1, '!') && at(i + 2, '[') && at(i + 3, 'C'))
                state = LineState::of(Kind::inCDATA), i += 9;
            else if (at(i + 1, '!')) state = LineState::of(Kind::inDoctype), i += 2;
            else if (at(i + 1, '?')) state = LineState::of(Kind::inPI), i += 2;
            else state = LineState::inTag(false), i += 1;
            break;
        }
    }
    // A text that does not end in a line feed gets one more entry for the end of its last line, so
    // the last offset always equals the text length. For "a\nb" the offsets are 0, 2 and 3.
    if (scan.lineOffsets.back() != n) {
        scan.lineStates.push_back(state);
        scan.lineOffsets.push_back(n);
    }
    return scan;
}

qsizetype XMLLineTokenizer::lineIndex(qsizetype offset) const {
    if (lineOffsets.size() < 2) return 0;
    qsizetype low = 0, high = qsizetype(lineOffsets.size()) - 1;
    while (low < high) {
        // Finds the last offset that is not greater than offset; middle rounds up so that low =
        // middle always makes progress. With offsets 0, 2 and 3, offset 1 gives 0, offset 2 gives
        // 1, and any offset before 0 gives 0.
        qsizetype middle = (low + high + 1) / 2;
        if (lineOffsets[std::size_t(middle)] > offset) high = middle - 1;
        else low = middle;
    }
    return low;
}

void XMLLineTokenizer::noteLinesChanged(qsizetype line, qsizetype removedLines, qsizetype insertedLines) {
    auto at = std::size_t(std::clamp<qsizetype>(line + 1, 0, qsizetype(lineStates.size())));
    auto removable = std::min<std::size_t>(std::size_t(std::max<qsizetype>(removedLines, 0)), lineStates.size() - at);
    lineStates.erase(lineStates.begin() + qsizetype(at), lineStates.begin() + qsizetype(at + removable));
    lineStates.insert(lineStates.begin() + qsizetype(at), std::size_t(std::max<qsizetype>(insertedLines, 0)),
                      LineState::normal());
}

} // namespace XMLEditor
