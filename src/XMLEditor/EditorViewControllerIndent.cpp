// Block indentation, the Shift-Tab key, going to a line and watching the scroll
// position so that newly visible text is coloured.
#include "XMLEditor/EditorViewController.h"

#include "XMLEditor/LineNavigation.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace XMLEditor {

// Works on the whole text: LineNavigation::shiftLines returns the new text and selection, or
// nothing (then nothing changes), and the whole text is replaced. isUpdating_ keeps
// handleTextDidChange from noting the edit, so hasPendingText_ is set here and the write-back is
// scheduled by hand.
void EditorViewController::shiftSelectedLines(bool indent) {
    if (!textView_) return;
    QString text = textView_->textContent();
    if (text.isEmpty()) return;
    auto shifted = LineNavigation::shiftLines(text, textView_->selectedRange(),
                                              state_->configuration().indentStyle.indentString(), indent);
    if (!shifted) return;
    isUpdating_ = true;
    {
        // While the flag is set, handleTextDidChange still reports the edit to the highlighter but
        // skips its per-line colouring; the rollback clears the flag right after the replace. The
        // whole text is coloured once below instead.
        QScopedValueRollback replacing(isReplacingAllText_, true);
        textView_->replaceRange(TextRange{0, text.size()}, shifted->text); // one undo step for the whole block
    }
    textView_->selectAndShow(shifted->selection);
    isUpdating_ = false;
    hasPendingText_ = true;
    if (syntaxHighlighter_) syntaxHighlighter_->highlightAll(shifted->text);
    pendingChanges_.schedule();
    displayRefresh_.schedule();
}

// Takes the key only for Shift-Tab without Control, with no placeholder session, while the editor
// has focus. Returning true means the key is used up and it outdents the selected lines.
bool EditorViewController::handleBacktabKey(QKeyEvent* event) {
    bool backtab = event->key() == Qt::Key_Backtab ||
                   (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    // Control-Shift-Tab stays with the window's previous-tab command.
    if (!backtab || placeholderSession_ || (event->modifiers() & Qt::ControlModifier) || !textView_ ||
        !textView_->hasFocus())
        return false;
    shiftSelectedLines(false);
    return true;
}

void EditorViewController::goToLine(qint64 line, std::optional<qint64> column) {
    if (textView_) scrollTo(line, column);
}

// Needs textView_ to be non-null, which goToLine checks. An empty text moves nothing.
void EditorViewController::scrollTo(qint64 line, std::optional<qint64> column) {
    QString text = textView_->textContent();
    if (text.isEmpty()) return;
    textView_->selectAndShow(TextRange{LineNavigation::offsetForLine(text, line, column), 0});
}

// Drops the old connections first, so calling this again never connects twice. Either scroll bar's
// movement schedules scrollHighlight_ and does no colouring itself.
void EditorViewController::observeScrolling(bool observe) {
    for (const auto& connection : scrollConnections_) disconnect(connection);
    scrollConnections_.clear();
    if (!observe || !textView_) return;
    auto schedule = [this] { scrollHighlight_.schedule(); };
    scrollConnections_ << connect(textView_->verticalScrollBar(), &QScrollBar::valueChanged, this, schedule)
                       << connect(textView_->horizontalScrollBar(), &QScrollBar::valueChanged, this, schedule);
}

} // namespace XMLEditor
