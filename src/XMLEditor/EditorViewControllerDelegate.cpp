// The controller as the text view's delegate: typed text before it goes in (typing
// aids, Tab), every change of the text after it, and selection changes. The user's
// text and selection reach the state through one coalesced write per turn.
#include "XMLEditor/EditorViewController.h"

#include "XMLEditor/LineNavigation.h"

namespace XMLEditor {

bool EditorViewController::shouldReplaceText(TextRange replaced, const QString& replacement) {
    if (isUpdating_ || replacement.isEmpty() || !state_) return true;
    const auto& configuration = state_->configuration();
    const bool large = configuration.isLargeDocument;

    if (replacement == u"\t") {
        if (replaced.length > 0) {
            shiftSelectedLines(true);
            return false;
        }
        if (configuration.indentStyle.usesTabs()) return true;
        isUpdating_ = true;
        QString spaces = configuration.indentStyle.indentString();
        textView_->replaceRange(TextRange{replaced.location, 0}, spaces);
        textView_->selectAndShow(TextRange{replaced.location + spaces.size(), 0});
        isUpdating_ = false;
        hasPendingText_ = true;
    } else {
        if (large && replacement != u"\n") return true;
        // Only these characters have a rule; the text is read only for them.
        static const QString ruled = QStringLiteral(">/\"\n");
        if (replacement.size() != 1 || !ruled.contains(replacement[0])) return true;
        auto result = smartEditing_.handleTypedText(replacement, textView_->textContent(), replaced.location);
        if (!result) return true;
        isUpdating_ = true;
        textView_->replaceRange(TextRange{replaced.location, 0}, result->text);
        textView_->selectAndShow(TextRange{replaced.location + result->caretOffset, 0});
        isUpdating_ = false;
        if (!large) {
            hasPendingText_ = true;
            // The insertion was kept track of like any change; colour its lines.
            if (syntaxHighlighter_) {
                qsizetype line = LineNavigation::lineAndColumn(replaced.location, textView_->textContent()).line - 1;
                syntaxHighlighter_->highlightEditedLines(line, line + result->text.count(u'\n') + 2);
            }
        }
    }
    pendingChanges_.schedule();
    displayRefresh_.schedule();
    return false;
}

void EditorViewController::handleTextDidChange(const TextChange& change) {
    if (syntaxHighlighter_) syntaxHighlighter_->noteEdit(change);
    if (isUpdating_ || !state_) return;
    const bool large = state_->configuration().isLargeDocument;
    if (!large) {
        hasPendingText_ = true;
        pendingChanges_.schedule();
    } else {
        state_->setDirty(true);
        if (const auto& onTextChange = state_->onTextChange()) onTextChange();
    }
    displayRefresh_.schedule();

    if (large || !syntaxHighlighter_) return;
    if (change.isUndoOrRedo) {
        syntaxHighlighter_->highlightAll();
        return;
    }
    // The edited lines and the line after them.
    qsizetype first = change.line;
    syntaxHighlighter_->highlightEditedLines(first, first + change.insertedLines + 2);
}

void EditorViewController::handleSelectionDidChange() {
    if (isUpdating_ || !textView_) return;
    pendingSelection_ = textView_->selectedRange();
    pendingChanges_.schedule();
}

void EditorViewController::applyPendingChanges() {
    if (!state_ || !textView_) return;
    isApplyingUserEdit_ = true;
    std::optional<QString> text;
    if (hasPendingText_) {
        hasPendingText_ = false;
        text = textView_->textContent();
        state_->setText(*text);
        syncedText_ = *text;
    }
    if (auto selection = std::exchange(pendingSelection_, std::nullopt)) {
        state_->setSelectionRange(selection);
        if (!state_->configuration().isLargeDocument) {
            if (!text) text = textView_->textContent();
            state_->setCursorPosition(LineNavigation::lineAndColumn(selection->location, *text));
        }
    }
    isApplyingUserEdit_ = false;
}

} // namespace XMLEditor
