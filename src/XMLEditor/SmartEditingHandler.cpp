/*
 * Turns one typed character into a replacement insertion, using only the text before the change
 * and the caret offset. handleTypedText accepts a single UTF-16 unit that forms one grapheme and
 * dispatches on it to one helper per aid. Each helper returns none when its pattern does not hold,
 * and the character then goes in unchanged. The helpers depend only on text and offset. The
 * close-on-slash aid relies on innermostOpenElement's forward scan of the tags before the caret.
 */
#include "XMLEditor/SmartEditingHandler.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace XMLEditor {

namespace {

// Out-of-range offsets, including -1, read as 0, which equals none of the characters the helpers
// test, so callers can peek before the start or past the end without bounds checks.
char16_t unitAt(QStringView text, qsizetype i) { return i >= 0 && i < text.size() ? text[i].unicode() : 0; }

// A string is one character when its first grapheme boundary is its end; a letter with a combining
// mark passes here but is refused by the size check in handleTypedText.
bool isOneCharacter(QStringView typed) {
    if (typed.isEmpty()) return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, typed.toString());
    return graphemes.toNextBoundary() == typed.size();
}

bool endsName(char16_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '/' || u == '>'; }

// The spaces and tabs that start the line holding offset i, going no further than i.
QStringView leadingWhitespace(QStringView text, qsizetype i) {
    if (i < 0 || text.isEmpty()) return {};
    // An offset at or past the end is treated as the last unit, so a caret at the end of the text
    // still finds its line.
    i = std::min(i, text.size() - 1);
    // Walks back to the line start, then forward over spaces and tabs without passing i; for "
    // <a>" and i=3 the result is the two spaces.
    qsizetype start = i;
    while (start > 0 && text[start - 1] != u'\n') --start;
    qsizetype end = start;
    while (end <= i && (text[end] == u' ' || text[end] == u'\t')) ++end;
    return text.sliced(start, end - start);
}

} // namespace

std::optional<SmartEditResult> SmartEditingHandler::handleTypedText(QStringView typed, QStringView text, qsizetype at) const {
    if (!isOneCharacter(typed) || typed.size() != 1) return std::nullopt;
    switch (typed[0].unicode()) {
    case '>': return isAutoCloseEnabled ? closeTagAfterGreaterThan(text, at) : std::nullopt;
    case '/': return isAutoCloseEnabled ? closeTagAfterSlash(text, at) : std::nullopt;
    case '"': return isSmartQuotesEnabled ? pairQuotes(text, at) : std::nullopt;
    case '\n': return isAutoIndentEnabled ? indentNewline(text, at) : std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<SmartEditResult> SmartEditingHandler::closeTagAfterGreaterThan(QStringView text, qsizetype p) {
    if (p < 1) return std::nullopt;
    char16_t before = unitAt(text, p - 1);
    // A '>' that ends a comment, an empty-element tag or a processing instruction closes nothing.
    if (before == '-' || before == '/' || before == '?') return std::nullopt;
    qsizetype open = -1;
    // Scans back for the '<' that starts this tag; meeting a '>' first means the caret is not
    // inside a tag.
    for (qsizetype i = p - 1; i >= 0; --i) {
        char16_t u = unitAt(text, i);
        if (u == '<') {
            open = i;
            break;
        }
        if (u == '>') return std::nullopt;
    }
    if (open < 0) return std::nullopt;
    qsizetype s = open + 1;
    // Declarations, processing instructions and end tags get no closing tag.
    if (s < p && (unitAt(text, s) == '?' || unitAt(text, s) == '!')) return std::nullopt;
    if (unitAt(text, s) == '/') return std::nullopt;
    qsizetype end = s;
    while (end < p && end < text.size() && !endsName(text[end].unicode())) ++end;
    if (end == s) return std::nullopt;
    // For "<item id" with p=8 the name is "item", the typed '>' becomes "></item>", and the caret
    // lands after its first '>' at 1.
    return SmartEditResult{QStringLiteral("></") + text.sliced(s, end - s).toString() + QLatin1Char('>'), 1};
}

std::optional<SmartEditResult> SmartEditingHandler::closeTagAfterSlash(QStringView text, qsizetype p) {
    // Only a '/' typed right after '<' asks for an end tag, and the open element is sought in the
    // text before that '<'. For "<a><b>x<" the result is "/b>" with the caret after it, at 3.
    if (p < 1 || unitAt(text, p - 1) != '<') return std::nullopt;
    auto name = innermostOpenElement(text, p - 1);
    if (!name) return std::nullopt;
    QString insert = QLatin1Char('/') + *name + QLatin1Char('>');
    return SmartEditResult{insert, insert.size()};
}

std::optional<QString> SmartEditingHandler::innermostOpenElement(QStringView text, qsizetype bound) {
    // Holds views into text, one for each start tag still open; a name becomes a QString only on
    // return.
    std::vector<QStringView> stack;
    const qsizetype n = text.size();
    auto firstOf = [&](qsizetype from, qsizetype limit, auto predicate) {
        for (qsizetype i = from; i < limit; ++i)
            if (predicate(text[i].unicode())) return i;
        return limit;
    };
    qsizetype i = 0;
    while (i < bound && i < n) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        // A '<' that is the last unit before bound has no name to read yet.
        if (i + 1 >= bound) break;
        char16_t c = unitAt(text, i + 1);
        // Comments, declarations and processing instructions are skipped through their first '>';
        // one with no '>' before bound ends the scan.
        if (c == '?' || c == '!') {
            qsizetype close = firstOf(i + 1, std::min(bound, n), [](char16_t u) { return u == '>'; });
            i = close < std::min(bound, n) ? close + 1 : bound + 1;
            continue;
        }
        bool endTag = c == '/';
        qsizetype nameStart = endTag ? i + 2 : i + 1;
        // The name runs from after '<' or '</' to the first space, tab, line feed, '/' or '>'. e
        // is the first '/' or '>', and it is searched to the end of text, not only to bound.
        qsizetype e = firstOf(nameStart, n, [](char16_t u) { return u == '/' || u == '>'; });
        qsizetype nameEnd = firstOf(nameStart, e, endsName);
        QStringView name = nameStart < nameEnd ? text.sliced(nameStart, nameEnd - nameStart) : QStringView();
        if (!name.isEmpty()) {
            if (endTag) {
                // An end tag removes the nearest open element with its name and leaves any
                // unclosed elements above it in place; an end tag with no match changes nothing.
                for (auto it = stack.rbegin(); it != stack.rend(); ++it)
                    if (*it == name) {
                        stack.erase(std::next(it).base());
                        break;
                    }
            } else if (unitAt(text, e) != '/') {
                stack.push_back(name);
            }
        }
        // Resumes after the tag's '>'; when none is left, i passes the end and the loop stops.
        qsizetype close = firstOf(nameStart, n, [](char16_t u) { return u == '>'; });
        i = close + 1;
    }
    if (stack.empty()) return std::nullopt;
    return stack.back().toString();
}

std::optional<SmartEditResult> SmartEditingHandler::pairQuotes(QStringView text, qsizetype p) {
    // When a quote already follows the caret, the typed quote goes in as typed.
    if (unitAt(text, p) == '"') return std::nullopt;
    // Scans back over spaces, tabs and quotes to the nearest other unit, and only an '=' there
    // makes a pair. For "id=" at 3 the result is two quotes with the caret between them, at 1; at
    // the start of the text nothing is paired.
    for (qsizetype i = p - 1; i >= 0; --i) {
        char16_t u = unitAt(text, i);
        if (u == ' ' || u == '\t' || u == '"') continue;
        if (u == '=') return SmartEditResult{QStringLiteral("\"\""), 1};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SmartEditResult> SmartEditingHandler::indentNewline(QStringView text, qsizetype p) const {
    QStringView indentation = leadingWhitespace(text, p - 1);
    // A line feed typed between a start tag's '>' and an end tag's '</' opens an indented line
    // between the two and moves the end tag to a line of its own.
    if (unitAt(text, p - 1) == '>' && unitAt(text, p) == '<' && unitAt(text, p + 1) == '/') {
        QStringView base = leadingWhitespace(text, p - 1);
        if (p - 1 > 0) {
            bool inQuotes = false;
            // Walks back from just before the '>' to that tag's '<', toggling on quotes so that a
            // '<' or '>' inside an attribute value is ignored. The indentation of the line holding
            // the '<' becomes the base; meeting another '>' first keeps the base of the caret's
            // own line.
            for (qsizetype i = p - 2; i >= 0; --i) {
                char16_t u = text[i].unicode();
                if (u == '"') inQuotes = !inQuotes;
                else if (!inQuotes && u == '<') {
                    base = leadingWhitespace(text, i);
                    break;
                } else if (!inQuotes && u == '>') break;
            }
        }
        // For "  <a>" followed by "</a>" at p=5, the insert is a line feed, four spaces, a line
        // feed and two spaces, and the caret goes to 5, the end of the inner line.
        QString insert = QLatin1Char('\n') + base.toString() + indentUnit + QLatin1Char('\n') + base.toString();
        return SmartEditResult{insert, 1 + base.size() + indentUnit.size()};
    }
    // Otherwise the new line copies the current line's leading spaces and tabs; a line with none
    // needs no help.
    if (indentation.isEmpty()) return std::nullopt;
    return SmartEditResult{QLatin1Char('\n') + indentation.toString(), 1 + indentation.size()};
}

} // namespace XMLEditor
