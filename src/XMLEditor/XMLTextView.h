#pragma once

#include "XMLEditor/EditorTypes.h"
#include "XMLEditor/FindBar.h"
#include "XMLEditor/TextUndoCommand.h"
#include "XMLEditor/XMLCompletionItem.h"

#include "Platform/TextOffsets.h"

#include <Qsci/qsciscintilla.h>

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XMLEditor {

class CompletionWindow;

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

// Something a text view carries beside its text: drawn over the text, or placed on its
// lines, and told each time the view has laid out its visible lines again (after an
// edit, a selection change, scrolling or resizing).
class TextViewPlugin {
public:
    virtual ~TextViewPlugin() = default;
    virtual void viewportDidLayOut() {}
    // Draws over the text, given the part of the viewport being painted.
    virtual void draw(QPainter&, const QRect&) {}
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
    // Told before the view undoes or redoes a step, however the user asked for it.
    std::function<void()> willUndoOrRedo;

    // Completion. `complete()` asks `fetchCompletionItems` for the proposals at the
    // caret; the answer (none: no window) opens, refreshes or closes the completion
    // window. Only the answer to the latest request counts. A proposal the user
    // accepts goes to `insertCompletion`.
    using CompletionReply = std::function<void(std::optional<QList<XMLCompletionItem>>)>;
    std::function<void(qsizetype caret, CompletionReply reply)> fetchCompletionItems;
    std::function<void(const XMLCompletionItem&)> insertCompletion;
    void complete();
    void cancelCompletion();
    bool isCompletionWindowVisible() const;
    // Made on first use.
    CompletionWindow* completionWindow();

    // The key press the view is handling right now, if any.
    const QKeyEvent* currentKeyEvent() const { return currentKeyEvent_; }

    // Plug-ins are not owned; one removes itself before it goes.
    void addPlugin(TextViewPlugin* plugin);
    void removePlugin(TextViewPlugin* plugin);

    // Counts the changes of the text, so that work derived from the whole text can be
    // kept until the text changes.
    quint64 revision() const { return revision_; }

    // The text, as the editor sees it.
    QString textContent() const;
    qsizetype utf16Length() const;
    // Replaces everything without an undo step. The view's own undo history is
    // emptied, since its steps no longer fit the text; a shared history is left to its
    // owner, who knows whether the text came from it (the composer's steps hold whole
    // texts) or from elsewhere (then the owner clears it).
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
    // Hidden marks on ranges of the text, numbered from 8, each run carrying a value
    // above 0. They move with the text: text inserted inside a run takes its mark,
    // text inserted at either end of it does not, and removed text takes its marks
    // along.
    void setMark(int mark, TextRange range, int value);
    void clearMark(int mark, TextRange range);
    int markValue(int mark, qsizetype offset) const;
    // The runs of a mark, in text order.
    struct MarkedRun {
        TextRange range;
        int value = 0;
    };
    std::vector<MarkedRun> markedRuns(int mark) const;

    // Where a byte's character is drawn in the viewport (its left edge and the top of
    // its visual line), and the height of one line.
    QPoint pointAtByte(int byte) const;
    int lineHeight() const;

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

    // The find bar the view hands its find commands to; the bar is not owned.
    FindBar* findBar() const { return findBar_; }
    void setFindBar(FindBar* bar) { findBar_ = bar; }
    // A find command of the window's menu (FindBar::Action); invokable by name, which
    // is how the window finds the view that takes find commands.
    Q_INVOKABLE void performFindPanelAction(int action);

    // Gives up the view's own bindings of these keys (each a single key combination),
    // so that they reach the window's shortcuts; every other binding stays.
    void releaseKeys(const QList<QKeySequence>& keys);

    // The undo history the view records its changes in instead of its own: the
    // document's, shared with everything else that edits it (the composer), so that one
    // undo goes back over whichever change came last. Not owned; none gives the view an
    // empty history of its own again.
    void setUndoStack(QUndoStack* stack);
    QUndoStack* undoStack() const { return undoStack_.data(); }
    // Changes made between these calls form one undo step; the calls nest. Changes
    // outside any group form one step per turn of the event loop.
    void beginUndoGroup();
    void endUndoGroup();
    // Takes the changes recorded so far as one step of the shared history.
    void closeUndoStep();
    // Undoes (or redoes) recorded changes; nothing is changed when the text no longer
    // holds what they left, since the history then does not fit the text.
    bool applyRecordedEdits(const std::vector<RecordedTextEdit>& edits, bool reverse);

public slots:
    void undo() override;
    void redo() override;
    void setWrapMode(WrapMode mode) override;

signals:
    // After any change of the text, including the view's own.
    void textDidChange(const XMLEditor::TextChange& change);
    void selectionDidChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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
        std::string removedText; // kept only while changes are recorded
    };
    bool isRecordingChanges() const { return undoStack_ && !applyingHistory_ && recordingSuspended_ == 0; }
    void recordChange(const PendingChange& pending);
    void aboutToChange(int position, int type, int length);
    void checkSelection();
    void ensureAnchors() const;
    void viewportDidLayOut();

    mutable std::vector<Platform::TextPosition> anchors_; // sorted; empty when it must be rebuilt
    std::pair<long, long> lastSelection_{0, 0};
    std::optional<PendingChange> pendingChange_;
    QTimer flushTimer_;
    quint64 revision_ = 0;
    const QKeyEvent* currentKeyEvent_ = nullptr;
    std::vector<TextViewPlugin*> plugins_;
    QPointer<CompletionWindow> completionWindow_;
    quint64 completionRequest_ = 0;
    QPointer<FindBar> findBar_;
    QPointer<QUndoStack> undoStack_;
    std::vector<RecordedTextEdit> openStep_;
    int undoGroupDepth_ = 0;
    bool applyingHistory_ = false;
    int recordingSuspended_ = 0;
    QTimer stepTimer_;
};

} // namespace XMLEditor
