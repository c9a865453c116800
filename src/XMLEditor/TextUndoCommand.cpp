/*
 * Wraps the edits a text view recorded as one QUndoCommand and lets single-line typing steps join
 * together. runOf classifies a step as a pure insertion, a pure deletion or neither. id gives
 * every insertion or deletion step one shared id, so QUndoStack offers it to mergeWith, which
 * extends this step's one edit in place. undo and redo hand the edits back to the view, and a step
 * the view cannot apply is marked obsolete.
 */
#include "XMLEditor/TextUndoCommand.h"

#include "XMLEditor/XMLTextView.h"

#include <QCoreApplication>

namespace XMLEditor {

namespace {
// Shared by every typing-run step, because QUndoStack tries to merge only commands whose ids are
// equal; returning -1 from id keeps a step out of any merge.
constexpr int typingRunID = 0x54797065;

// Either break character ends a run, so a lone CR counts as well as LF.
bool holdsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }
} // namespace

TextUndoCommand::TextUndoCommand(XMLTextView* view, std::vector<RecordedTextEdit> edits)
    : view_(view), edits_(std::move(edits)) {
    setText(QCoreApplication::translate("XMLEditor", "Typing"));
}

TextUndoCommand::Run TextUndoCommand::runOf(const std::vector<RecordedTextEdit>& edits) {
    // Only a step holding exactly one edit can join a run; a replacement, or text containing a
    // line break, never can.
    if (edits.size() != 1) return Run::none;
    const auto& edit = edits.front();
    if (edit.removed.empty() && !edit.inserted.empty() && !holdsLineBreak(edit.inserted)) return Run::insertion;
    if (edit.inserted.empty() && !edit.removed.empty() && !holdsLineBreak(edit.removed)) return Run::deletion;
    return Run::none;
}

int TextUndoCommand::id() const { return runOf(edits_) == Run::none ? -1 : typingRunID; }

bool TextUndoCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const TextUndoCommand*>(other);
    // Steps of different views, or commands of other types, never merge.
    if (!next || next->view_ != view_) return false;
    const Run run = runOf(edits_);
    if (run == Run::none || runOf(next->edits_) != run) return false;
    auto& mine = edits_.front();
    const auto& theirs = next->edits_.front();
    if (run == Run::insertion) {
        // An insertion joins only where the previous one ended: "ab" at 10 followed by "c" at 12
        // gives "abc" at 10.
        if (theirs.position != mine.position + int(mine.inserted.size())) return false;
        mine.inserted += theirs.inserted;
        return true;
    }
    // Backspace: "x" removed at 5 and then "y" at 4 gives "yx" at 4, because the new removal ends
    // where the old one began.
    if (theirs.position + int(theirs.removed.size()) == mine.position) { // backwards
        mine.removed.insert(0, theirs.removed);
        mine.position = theirs.position;
        return true;
    }
    // Delete key: removals at the same place are appended, since the following text slides into
    // that place.
    if (theirs.position == mine.position) { // forwards
        mine.removed += theirs.removed;
        return true;
    }
    return false;
}

void TextUndoCommand::undo() {
    // Cleared so that the next redo applies the edits again instead of being skipped.
    done_ = false;
    // A step that no longer fits the text leaves the history rather than garble it.
    if (!view_ || !view_->applyRecordedEdits(edits_, true)) setObsolete(true);
}

void TextUndoCommand::redo() {
    // Pushed after its changes were made: they are in the text already.
    if (std::exchange(done_, true)) return;
    if (!view_ || !view_->applyRecordedEdits(edits_, false)) setObsolete(true);
}

} // namespace XMLEditor
