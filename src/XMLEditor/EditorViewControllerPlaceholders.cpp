// Required attributes to fill in: a proposal that names them is inserted with an empty
// value for each, holding a token; Tab and Shift-Tab go from token to token, typing
// replaces one, and Escape, Tab after the last one or leaving the inserted text ends
// the session. The whole session is one undo step.
#include "XMLEditor/EditorViewController.h"

#include <QKeyEvent>

#include <algorithm>

namespace XMLEditor {

using Base = QsciScintillaBase;

void EditorViewController::insertCompletionWithPlaceholders(const EditorCompletionItem& item, TextRange replacing) {
    const qsizetype start = replacing.location;
    QString text = PlaceholderSession::buildInsertionText(item.insertText, item.requiredAttributes);
    auto tokens = PlaceholderSession::placeholderOffsets(text, item.requiredAttributes);

    // The element is an undo step of its own; the tokens and everything typed until
    // the session ends join one more.
    isUpdating_ = true;
    textView_->replaceRange(replacing, text);
    isUpdating_ = false;
    hasPendingText_ = true;
    pendingChanges_.schedule();
    displayRefresh_.schedule();
    if (tokens.empty()) {
        textView_->selectAndShow(TextRange{start + text.size(), 0});
        return;
    }

    QStringList labels;
    for (const auto& token : tokens) labels << token.label;
    QFont editorFont = textView_->font();
    editorFont.setPointSizeF(state_->configuration().fontSize);
    placeholderSession_ = std::make_unique<PlaceholderSession>(textView_, labels, editorFont);
    textView_->beginUndoGroup();
    isUpdating_ = true;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        TextRange token{start + tokens[i].offset, 1};
        textView_->replaceRange(TextRange{token.location, 0}, QString(QChar(PlaceholderSession::tokenCharacter)));
        textView_->setMark(PlaceholderSession::tokenMark, token, int(i) + 1);
    }
    textView_->setMark(PlaceholderSession::regionMark, TextRange{start, text.size() + qsizetype(tokens.size())}, 1);
    textView_->selectAndShow(TextRange{placeholderTokenOffsets().front(), 1});
    isUpdating_ = false;
}

std::vector<qsizetype> EditorViewController::placeholderTokenOffsets() const {
    std::vector<qsizetype> offsets;
    if (!placeholderSession_ || !textView_) return offsets;
    for (const auto& run : textView_->markedRuns(PlaceholderSession::tokenMark))
        for (qsizetype offset = run.range.location; offset < run.range.end(); ++offset) offsets.push_back(offset);
    return offsets;
}

void EditorViewController::finalizePlaceholders() {
    if (!placeholderSession_) return;
    if (textView_) {
        auto tokens = placeholderTokenOffsets();
        isUpdating_ = true;
        for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) textView_->replaceRange(TextRange{*it, 1}, QString());
        isUpdating_ = false;
        textView_->endUndoGroup();
        TextRange all{0, textView_->utf16Length()};
        textView_->clearMark(PlaceholderSession::regionMark, all);
        textView_->clearMark(PlaceholderSession::tokenMark, all);
    }
    placeholderSession_.reset();
    if (!textView_) return;
    hasPendingText_ = true;
    pendingChanges_.schedule();
    displayRefresh_.schedule();
}

// The state never holds a token: a host that writes the text back, validates or saves
// it sees only what the user wrote.
QString EditorViewController::textForState() const {
    QString text = textView_->textContent();
    auto tokens = placeholderTokenOffsets();
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) text.remove(*it, 1);
    return text;
}

TextRange EditorViewController::rangeForState(TextRange range) const {
    auto tokens = placeholderTokenOffsets();
    if (tokens.empty()) return range;
    auto before = [&](qsizetype offset) {
        return offset - qsizetype(std::lower_bound(tokens.begin(), tokens.end(), offset) - tokens.begin());
    };
    qsizetype start = before(range.location);
    return TextRange{start, before(range.end()) - start};
}

// The caret right after the region's last character still counts as inside it.
bool EditorViewController::isSelectionInPlaceholderRegion() const {
    qsizetype length = textView_->utf16Length();
    if (length < 1) return false;
    qsizetype at = textView_->selectedRange().location;
    if (textView_->markValue(PlaceholderSession::regionMark, at < length ? at : at - 1) > 0) return true;
    return at >= 1 && textView_->markValue(PlaceholderSession::regionMark, at - 1) > 0;
}

// Tab and Escape belong to the session only while the editor has the keyboard.
bool EditorViewController::handlePlaceholderKey(QKeyEvent* event) {
    if (!placeholderSession_ || !textView_ || !textView_->hasFocus()) return false;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        moveToAdjacentPlaceholder(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Escape: finalizePlaceholders(); return true;
    default: return false;
    }
}

void EditorViewController::moveToAdjacentPlaceholder(bool backwards) {
    qsizetype caret = textView_->selectedRange().location;
    auto tokens = placeholderTokenOffsets();
    std::optional<qsizetype> target;
    if (backwards) {
        auto it = std::lower_bound(tokens.begin(), tokens.end(), caret);
        if (it == tokens.begin()) return;
        target = *std::prev(it);
    } else {
        // A token selected at the caret is passed over.
        auto it = std::lower_bound(tokens.begin(), tokens.end(), caret + 1);
        if (it != tokens.end()) target = *it;
    }
    if (target) {
        isUpdating_ = true;
        textView_->selectAndShow(TextRange{*target, 1});
        isUpdating_ = false;
        return;
    }
    // After the last token the caret goes between the inserted element's tags.
    auto region = textView_->markedRuns(PlaceholderSession::regionMark);
    qsizetype regionStart = region.empty() ? 0 : region.front().range.location;
    finalizePlaceholders();
    if (auto boundary = PlaceholderSession::firstTagBoundary(textView_->textContent(), regionStart)) {
        isUpdating_ = true;
        textView_->selectAndShow(TextRange{*boundary, 0});
        isUpdating_ = false;
    }
}

} // namespace XMLEditor
