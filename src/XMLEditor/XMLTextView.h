#pragma once

#include "XMLEditor/EditorTypes.h"

#include "Platform/TextOffsets.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XMLEditor {

// One change of the view's text, as Scintilla reports it, with the lengths also in
// UTF-16 units and the line feeds it removed and inserted.
struct TextChange {
    int position = 0; // byte where the change starts
    int removedBytes = 0;
    int insertedBytes = 0;
    qsizetype removedUnits = 0;
    qsizetype insertedUnits = 0;
    int line = 0; // the line the change starts on
    int removedLines = 0;
    int insertedLines = 0;
    bool isUndoOrRedo = false;
};

// The editor's text view: a Scintilla view whose positions are UTF-8 bytes, with the
// UTF-16 positions the editor works in kept beside them. Conversions go through
// Platform::TextOffsets, walking from the nearest of a sparse set of anchors that
// edits keep up to date, so a conversion costs a short walk, not the whole text.
class XMLTextView : public QsciScintilla {
    Q_OBJECT
public:
    explicit XMLTextView(QWidget* parent = nullptr);

    // Asked before typed text goes in; false means the answerer made the change itself.
    // `replaced` is the selection the text would replace, in UTF-16 units.
    std::function<bool(TextRange replaced, const QString& typed)> shouldInsertTypedText;
    // Key presses that the view should not handle at all (the Shift-Tab monitor).
    std::function<bool(QKeyEvent*)> keyMonitor;

    // The text, as the editor sees it.
    QString textContent() const;
    qsizetype utf16Length() const;
    // Replaces everything without an undo step; the undo history is emptied, since its
    // steps no longer fit the text.
    void setTextWithoutUndo(const QString& text);
    // Replaces a UTF-16 range as one undoable edit.
    void replaceRange(TextRange range, const QString& text);

    TextRange selectedRange() const;
    void selectAndShow(TextRange range);

    // UTF-8 bytes of the document.
    int byteLength() const;
    std::string_view bytes() const;
    std::string_view bytes(int start, int length) const;
    int lineStartByte(int line) const;
    int lineOfByte(int position) const;
    // Lines as the editor counts them: text after the last line feed is a line only
    // when it is not empty.
    int editorLineCount() const;
    // The document lines in view, first to last.
    std::pair<int, int> visibleLines() const;

    // Styles for a byte range, written to the view in one call on commit: Scintilla
    // lays the touched lines out again for every styling call, so colours are
    // collected first. It starts from the range's present styles, or from plain text.
    class StyleEdit {
    public:
        StyleEdit(XMLTextView& view, int start, int end, bool keepPresentStyles);
        void set(int from, int to, int style);
        void commit();

    private:
        XMLTextView& view_;
        int start_;
        std::string styles_;
    };

    Platform::TextPosition positionAtByte(int byte) const;
    Platform::TextPosition positionAtUTF16(qsizetype utf16) const;
    // A later position, walking from a known one.
    Platform::TextPosition walk(Platform::TextPosition from, std::size_t target, Platform::TextUnit unit) const;
    int byteAt(qsizetype utf16) const { return int(positionAtUTF16(utf16).byte); }
    qsizetype utf16At(int byte) const { return qsizetype(positionAtByte(byte).utf16); }

    // Reports a change that is complete but not yet reported (changes are reported
    // at the end of the view's event that made them, or on the next turn).
    void flushChanges();

signals:
    // After any change of the text, including the view's own.
    void textDidChange(const XMLEditor::TextChange& change);
    void selectionDidChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    // The input method's context is the caret's line. (The base class hands it the
    // caret's whole paragraph, which in a document without blank lines is the whole
    // text, copied on every caret move.)
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;

private:
    struct PendingChange {
        TextChange change;
        qsizetype scalars = 0;
    };
    void aboutToChange(int position, int type, int length);
    void checkSelection();
    void ensureAnchors() const;

    mutable std::vector<Platform::TextPosition> anchors_; // sorted; empty when it must be rebuilt
    std::pair<long, long> lastSelection_{0, 0};
    std::optional<PendingChange> pendingChange_;
    QTimer flushTimer_;
};

} // namespace XMLEditor
