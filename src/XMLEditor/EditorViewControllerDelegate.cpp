// The controller as the text view's delegate: typed text before it goes in (typing
// aids, Tab), every change of the text after it (write-back, colouring, completion
// triggers), selection changes, and completion: asking the host for proposals and
// inserting the chosen one. The user's text and selection reach the state through one
// coalesced write per turn.
#include "XMLEditor/EditorViewController.h"

#include "XMLEditor/LineNavigation.h"

#include "Platform/Unicode.h"

#include <QKeyEvent>

namespace XMLEditor {

bool EditorViewController::shouldReplaceText(TextRange replaced, const QString& replacement) {
    if (isUpdating_ || replacement.isEmpty()) return true;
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
        noteTextEdit();
    } else {
        if (large && replacement != u"\n") return true;
        // Only these characters have a rule; the text is read only for them.
        static const QString ruled = QStringLiteral(">/\"\n");
        if (replacement.size() != 1 || !ruled.contains(replacement[0])) return true;
        // The rules look at the text as it will be once the selection is gone: typing
        // over a selection replaces it.
        QString text = textView_->textContent();
        text.remove(replaced.location, replaced.length);
        auto result = smartEditing_.handleTypedText(replacement, text, replaced.location);
        if (!result) return true;
        isUpdating_ = true;
        textView_->replaceRange(replaced, result->text);
        textView_->selectAndShow(TextRange{replaced.location + result->caretOffset, 0});
        isUpdating_ = false;
        noteTextEdit();
    }
    displayRefresh_.schedule();
    return false;
}

// A normal document's text reaches the state on the next turn. A large document's
// state keeps its text until the host asks for it, but every change is reported at
// once, so that the document is known to be changed.
void EditorViewController::noteTextEdit() {
    if (!state_->configuration().isLargeDocument) {
        hasPendingText_ = true;
        pendingChanges_.schedule();
        return;
    }
    state_->setDirty(true);
    if (const auto& onTextChange = state_->onTextChange()) onTextChange();
}

// Every change of the text is coloured the same way, whether the user typed it or the
// editor made it (Tab, typing aids, completions, placeholder tokens): the edited lines
// and the line after them at once, and a new tree-sitter pass later. Only a whole new
// text, coloured in one pass afterwards, skips this. (A large document colours what
// is in view, on the display refresh.)
void EditorViewController::handleTextDidChange(const TextChange& change) {
    const bool large = state_->configuration().isLargeDocument;
    if (syntaxHighlighter_) {
        syntaxHighlighter_->noteEdit(change);
        if (!large && !isReplacingAllText_) {
            if (change.isUndoOrRedo) syntaxHighlighter_->highlightAll();
            else syntaxHighlighter_->highlightEditedLines(change.line, change.line + change.insertedLines + 2);
        }
    }
    if (isUpdating_) return;
    noteTextEdit();
    displayRefresh_.schedule();

    if (change.isUndoOrRedo) {
        textView_->cancelCompletion();
        return;
    }
    if (!large) scheduleCompletionAfter(change);
}

// Typing "<" or a space asks for proposals; while the window is open, every typed
// character and every deletion asks again, for the longer or shorter prefix. Pastes
// and other longer insertions ask for nothing, nor does anything inside a comment, a
// CDATA section or a processing instruction.
void EditorViewController::scheduleCompletionAfter(const TextChange& change) {
    if (!completionDelegate_.lock()) return;
    if (syntaxHighlighter_ && syntaxHighlighter_->isInsideNonCompletingToken(textView_->selectedRange().location)) return;
    bool isOpen = textView_->isCompletionWindowVisible();
    if (change.insertedBytes == 0) {
        if (isOpen) completion_.schedule();
        return;
    }
    std::string_view inserted = textView_->bytes(change.position, change.insertedBytes);
    if (Platform::Unicode::graphemeCount(inserted) != 1) return;
    if (isOpen || inserted == "<" || inserted == " ") completion_.schedule();
}

void EditorViewController::handleSelectionDidChange() {
    if (!textView_) return;
    // Also the caret moves the editor makes itself reach the state.
    pendingSelection_ = textView_->selectedRange();
    pendingChanges_.schedule();
    if (isUpdating_) return;

    if (placeholderSession_ && !isSelectionInPlaceholderRegion()) finalizePlaceholders();
    if (textView_->isCompletionWindowVisible()) {
        // The window stays open only while the user goes on typing a name, or "<" or a
        // space; an arrow key, a click or anything else closes it.
        static const QString keeping = QStringLiteral(":-_. <");
        const QKeyEvent* key = textView_->currentKeyEvent();
        const QString typed = key ? key->text() : QString();
        bool keep = std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isLetterOrNumber() || keeping.contains(c); });
        if (!keep) textView_->cancelCompletion();
    }
}

void EditorViewController::applyPendingChanges() {
    if (!textView_) return;
    isApplyingUserEdit_ = true;
    std::optional<QString> text;
    if (hasPendingText_) {
        hasPendingText_ = false;
        text = textForState();
        state_->setText(*text);
        syncedText_ = *text;
    }
    if (auto selection = std::exchange(pendingSelection_, std::nullopt)) {
        TextRange range = rangeForState(*selection);
        state_->setSelectionRange(range);
        if (!state_->configuration().isLargeDocument) {
            if (!text) text = textForState();
            state_->setCursorPosition(LineNavigation::lineAndColumn(range.location, *text));
        }
    }
    isApplyingUserEdit_ = false;
}

bool EditorViewController::handleMonitoredKey(QKeyEvent* event) {
    return handlePlaceholderKey(event) || handleBacktabKey(event);
}

void EditorViewController::performCompletion() {
    if (textView_) textView_->complete();
}

void EditorViewController::fetchCompletionItems(qsizetype caret, XMLTextView::CompletionReply reply) {
    auto delegate = completionDelegate_.lock();
    if (!delegate || !textView_) return reply(std::nullopt);
    if (syntaxHighlighter_ && syntaxHighlighter_->isInsideNonCompletingToken(caret)) return reply(std::nullopt);
    QPointer<EditorViewController> self(this);
    quint64 revision = textView_->revision();
    delegate->completionItems(caret, textView_->textContent(), [self, reply, revision, caret](QList<EditorCompletionItem> proposals) {
        if (!self || !self->textView_) return;
        XMLTextView& view = *self->textView_;
        // The user left the editor (the tab shows the composer, say) before the
        // answer came: nothing goes into text nobody sees.
        if (proposals.isEmpty() || !view.isVisible()) return reply(std::nullopt);
        // A single proposal goes in at once, but only where it was asked for: not
        // after the text or the caret moved on meanwhile.
        bool unchanged = view.revision() == revision && view.selectedRange() == TextRange{caret, 0};
        if (proposals.size() == 1 && self->state_->configuration().autoInsertSingleCompletion &&
            !view.isCompletionWindowVisible() && unchanged) {
            self->insertCompletion(XMLCompletionItem(proposals.front()));
            return reply(std::nullopt);
        }
        QList<XMLCompletionItem> items;
        items.reserve(proposals.size());
        for (auto& proposal : proposals) items.append(XMLCompletionItem(std::move(proposal)));
        reply(std::move(items));
    });
}

qsizetype EditorViewController::completionWordStart(QStringView text, qsizetype caret) {
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    qsizetype start = caret;
    auto isWordUnit = [](QChar c) {
        char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
               u == ':' || u == '_';
    };
    while (start > 0 && isWordUnit(text[start - 1])) --start;
    return start;
}

void EditorViewController::insertCompletion(const XMLCompletionItem& completion) {
    if (!textView_) return;
    // A running session ends first: its tokens leave the text, and the caret and the
    // word are taken from the text without them.
    finalizePlaceholders();
    const EditorCompletionItem& item = completion.item();
    qsizetype caret = textView_->selectedRange().location;
    qsizetype start = completionWordStart(textView_->textContent(), caret);
    TextRange prefix{start, caret - start};

    if (!item.requiredAttributes.isEmpty()) {
        insertCompletionWithPlaceholders(item, prefix);
        return;
    }
    const QString& text = item.insertText;
    qsizetype placed = start + text.size();
    if (qsizetype quotes = text.indexOf(u"=\"\""); quotes >= 0) placed = start + quotes + 2;
    else if (qsizetype tags = text.indexOf(u"></"); text.startsWith(u'<') && tags >= 0) placed = start + tags + 1;
    textView_->beginUndoGroup();
    isUpdating_ = true;
    textView_->replaceRange(prefix, text);
    textView_->selectAndShow(TextRange{placed, 0});
    isUpdating_ = false;
    textView_->endUndoGroup();
    hasPendingText_ = true;
    pendingChanges_.schedule();
    displayRefresh_.schedule();
}

} // namespace XMLEditor
