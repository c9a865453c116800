#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace XMLEditor {

// A range of the editor text in UTF-16 code units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The caret's line and column, both counted from 1; the column in UTF-16 code units.
struct CursorPosition {
    qint64 line = 1;
    qint64 column = 1;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// One diagnostic the host wants shown at a line of the text.
struct DiagnosticMarker {
    enum class Severity { error, warning, info };
    Severity severity = Severity::error;
    QString message;
    qint64 line = 1;
    std::optional<qint64> column;
    friend bool operator==(const DiagnosticMarker&, const DiagnosticMarker&) = default;
};

// One completion proposal as the host hands it to the editor.
struct EditorCompletionItem {
    QString label;
    QString insertText;
    std::optional<QString> detail;
    std::optional<QString> symbolName;
    std::optional<QString> documentation;
    QStringList requiredAttributes;
};

// Where the editor asks for completion proposals. The host answers, on the main
// thread and possibly later, through `reply` with the proposals in display order (an
// empty list for none). The editor holds its delegate weakly.
class EditorCompletionDelegate {
public:
    virtual ~EditorCompletionDelegate() = default;
    virtual void completionItems(qsizetype caretOffset, const QString& text,
                                 std::function<void(QList<EditorCompletionItem>)> reply) = 0;
};

} // namespace XMLEditor
