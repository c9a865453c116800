#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace XMLEditor {

// What to insert instead of a typed character, and where the caret goes inside it
// (UTF-16 units from the start of `text`).
struct SmartEditResult {
    QString text;
    qsizetype caretOffset = 0;
    friend bool operator==(const SmartEditResult&, const SmartEditResult&) = default;
};

// Typing aids: ">" closes the start tag, "/" after "<" closes the innermost open
// element, a double quote after "=" becomes a pair, and a line feed keeps (and between
// two tags deepens) the indentation. Holds only its settings.
class SmartEditingHandler {
public:
    bool isAutoCloseEnabled = true;
    bool isSmartQuotesEnabled = true;
    bool isAutoIndentEnabled = true;
    QString indentUnit = QStringLiteral("  ");

    // `typed` is about to be inserted at UTF-16 offset `at` of `text` (the text before
    // the change); none when it should go in as typed.
    std::optional<SmartEditResult> handleTypedText(QStringView typed, QStringView text, qsizetype at) const;

    // The name of the innermost element still open in text[0, bound).
    static std::optional<QString> innermostOpenElement(QStringView text, qsizetype bound);

private:
    static std::optional<SmartEditResult> closeTagAfterGreaterThan(QStringView text, qsizetype p);
    static std::optional<SmartEditResult> closeTagAfterSlash(QStringView text, qsizetype p);
    static std::optional<SmartEditResult> pairQuotes(QStringView text, qsizetype p);
    std::optional<SmartEditResult> indentNewline(QStringView text, qsizetype p) const;
};

} // namespace XMLEditor
