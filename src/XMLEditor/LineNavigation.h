#pragma once

#include "XMLEditor/EditorTypes.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace XMLEditor {

// Line and column arithmetic on the editor text, in UTF-16 code units; only the line
// feed ends a line.
namespace LineNavigation {

// The caret's line and column for an offset (clamped to the text).
CursorPosition lineAndColumn(qsizetype offset, QStringView text);

// Where "go to line" puts the caret: the start of the line (the last line for a line
// that does not exist), moved column - 1 units along it but not past its end.
qsizetype offsetForLine(QStringView text, qint64 line, std::optional<qint64> column);

// One level of indentation added to (or taken from) every line the selection
// touches, as a new whole text and the selection to show afterwards; none when no
// line is touched.
struct BlockShift {
    QString text;
    TextRange selection;
};
std::optional<BlockShift> shiftLines(QStringView text, TextRange selection, QStringView unit, bool indent);

} // namespace LineNavigation

} // namespace XMLEditor
