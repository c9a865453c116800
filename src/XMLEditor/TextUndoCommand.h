#pragma once

#include <QPointer>
#include <QUndoCommand>

#include <string>
#include <vector>

namespace XMLEditor {

class XMLTextView;

// One change of a text view's bytes: at `position`, `removed` gave way to `inserted`.
struct RecordedTextEdit {
    int position = 0;
    std::string removed;
    std::string inserted;
};

// An undo step made of the changes a text view recorded, in the order they were made.
// It is pushed after the changes happened, so its first redo does nothing. Typing
// joins the step before it while it goes on where that one ended: letters typed one
// after the other, or characters deleted backwards or forwards from one place; a line
// break ends the run, so that undo goes back line by line.
class TextUndoCommand : public QUndoCommand {
public:
    TextUndoCommand(XMLTextView* view, std::vector<RecordedTextEdit> edits);

    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

    const std::vector<RecordedTextEdit>& edits() const { return edits_; }

private:
    enum class Run { none, insertion, deletion };
    static Run runOf(const std::vector<RecordedTextEdit>& edits);

    QPointer<XMLTextView> view_;
    std::vector<RecordedTextEdit> edits_;
    bool done_ = true;
};

} // namespace XMLEditor
