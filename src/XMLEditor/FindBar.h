#pragma once

#include "XMLEditor/EditorTypes.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace XMLEditor {

class XMLTextView;

// The find bar over a text view: a search field with previous and next, a replace row
// shown for find-and-replace, the match-case and whole-word options, and a line that
// says what the last search or replace did. Searches are literal and wrap around the
// ends of the text. Edits go through the text view as the user's own, so the editor
// takes them into its state like typing; "Replace All" is one undoable edit.
//
// The bar belongs to one text view, which hands it the find commands it receives;
// Escape or "Done" hides it and gives the text view the keyboard focus back.
class FindBar : public QWidget {
    Q_OBJECT
public:
    // The find commands, by the numbers the menu's find items send.
    enum Action {
        showFindInterface = 1,
        nextMatch = 2,
        previousMatch = 3,
        searchStringFromSelection = 7,
        showReplaceInterface = 12,
    };

    struct Options {
        bool matchCase = false;
        bool wholeWord = false; // a match may not start or end inside a word
    };

    explicit FindBar(XMLTextView& textView, QWidget* parent = nullptr);

    // Runs a find command; a number that names none does nothing.
    void perform(int action);
    // Shows the bar, with its replace row or without, and puts the keyboard focus in
    // the search field with its text selected.
    void showInterface(bool replace);
    void dismiss();
    bool isReplaceShown() const;

    QString searchString() const;
    void setSearchString(const QString& text);
    QString replacementString() const;
    void setReplacementString(const QString& text);
    Options options() const;
    void setOptions(Options options);

    // Selects the next match after the selection (before it, backwards), wrapping
    // around; false, with the selection left alone, when the text has none.
    bool findNext(bool backwards = false);
    // Replaces the selection when it is a match, then selects the next match. False
    // when nothing was replaced (the next match, if any, is then selected).
    bool replace();
    // Replaces every match in one undoable edit; the number of matches replaced.
    int replaceAll();
    // The selection becomes the search string; an empty selection changes nothing.
    void useSelectionForFind();

    // What the status line says.
    QString status() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The first match that starts at `from` or later, or (backwards) the last one that
    // ends at `from` or earlier; offsets in UTF-16 units of the text.
    std::optional<TextRange> search(qsizetype from, bool backwards) const;
    // Every match, in text order.
    std::vector<TextRange> allMatches() const;
    bool isWholeWord(const QString& text, TextRange match) const;
    // The text as it is now, converted once per change of the view's text.
    const QString& text() const;
    void setStatus(const QString& text);
    // Searching as the user types: from the start of the selection, so that each
    // further character keeps or extends the match found so far.
    void searchAsTyped();

    XMLTextView& textView_;
    QLineEdit* findField_;
    QLineEdit* replaceField_;
    QPushButton* previousButton_;
    QPushButton* nextButton_;
    QPushButton* replaceButton_;
    QPushButton* replaceAllButton_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QLabel* status_;
    QWidget* replaceRow_;
    mutable QString text_;
    mutable std::optional<quint64> textRevision_;
};

} // namespace XMLEditor
