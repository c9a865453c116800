/*
 * Converts between UTF-16 offsets and 1-based lines and columns, and shifts the indentation of the
 * lines a selection touches. Each function scans the text for line feeds itself, and they share no
 * state.
 */
#include "XMLEditor/LineNavigation.h"

#include <algorithm>
#include <vector>

namespace XMLEditor::LineNavigation {

CursorPosition lineAndColumn(qsizetype offset, QStringView text) {
    if (text.isEmpty() || offset < 0) return {};
    offset = std::min(offset, text.size());
    QStringView before = text.first(offset);
    qint64 line = 1 + before.count(u'\n');
    qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return {line, offset - lineStart + 1};
}

qsizetype offsetForLine(QStringView text, qint64 line, std::optional<qint64> column) {
    qsizetype lineStart = 0;
    qint64 current = 1;
    // A line of 0 or less is never reached, so the scan ends on the start of the last line.
    for (qsizetype i = 0; i < text.size() && current != line; ++i) {
        if (text[i] == u'\n') {
            ++current;
            lineStart = i + 1;
        }
    }
    if (!column || *column < 2) return lineStart;
    qsizetype at = lineStart;
    // The walk stops at the line feed or the end of the text.
    for (qint64 step = 1; step < *column && at < text.size() && text[at] != u'\n'; ++step) ++at;
    return at;
}

std::optional<BlockShift> shiftLines(QStringView text, TextRange selection, QStringView unit, bool indent) {
    const qsizetype L = selection.location, E = selection.end();
    std::vector<qsizetype> starts;
    qsizetype start = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] != u'\n') continue;
        // A line counts when its line feed is at or after L and it starts before E. So in "a\nb\n"
        // a selection {0, 2} touches only "a", because "b" starts at E.
        if (L <= k && start < E) starts.push_back(start);
        start = k + 1;
    }
    // This is the last line, which has no line feed.
    if (start < text.size() && start < E) starts.push_back(start);
    if (starts.empty()) return std::nullopt;

    QString result = text.toString();
    qsizetype delta = 0;
    // Lines are edited back to front, so the starts still to come keep their offsets.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        QStringView rest = QStringView(result).sliced(*it);
        if (indent) {
            result.insert(*it, unit);
            delta += unit.size();
        } else if (!unit.isEmpty() && rest.startsWith(unit)) {
            result.remove(*it, unit.size());
            delta -= unit.size();
        } else if (rest.startsWith(u'\t')) {
            result.remove(*it, 1);
            delta -= 1;
        }
    }
    qsizetype first = starts.front();
    // The new selection starts at the first touched line and ends at the old end moved by every
    // insertion and removal.
    return BlockShift{result, TextRange{first, std::max<qsizetype>(E + delta - first, 0)}};
}

} // namespace XMLEditor::LineNavigation
