/*
 * A find-and-replace bar over an XMLTextView: a find row with the search field, Previous, Next,
 * two options, a status label and Done, and a replace row that is shown only on request. Every
 * lookup goes through search, which reads a cached copy of the view's text that is fetched again
 * only when the view's revision changes. findNext wraps around the text, searchAsTyped follows the
 * field, and replace and replaceAll build on the same matches. Escape dismisses the bar, which
 * drops the cache and gives focus back to the view; Return in a field finds or replaces.
 */
#include "XMLEditor/FindBar.h"

#include "XMLEditor/XMLTextView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace XMLEditor {

namespace {

// The find and replace fields share this width, so the two rows line up.
constexpr int fieldWidth = 260;

// The new row joins the given layout before it is returned, so the caller only fills it.
QHBoxLayout* row(QBoxLayout* into) {
    auto* layout = new QHBoxLayout();
    layout->setSpacing(6);
    into->addLayout(layout);
    return layout;
}

QPushButton* button(const char* name, const QString& title, QWidget* parent) {
    auto* made = new QPushButton(title, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setAutoDefault(false);
    return made;
}

} // namespace

// The bar starts hidden; showInterface makes it appear. All searching and selecting go through
// textView_.
FindBar::FindBar(XMLTextView& textView, QWidget* parent) : QWidget(parent), textView_(textView) {
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);

    QHBoxLayout* findRow = row(column);
    findField_ = new QLineEdit(this);
    findField_->setObjectName(QStringLiteral("findField"));
    findField_->setPlaceholderText(QStringLiteral("Find"));
    findField_->setClearButtonEnabled(true);
    findField_->setFixedWidth(fieldWidth);
    previousButton_ = button("findPreviousButton", QStringLiteral("Previous"), this);
    nextButton_ = button("findNextButton", QStringLiteral("Next"), this);
    matchCase_ = new QCheckBox(QStringLiteral("Match Case"), this);
    matchCase_->setObjectName(QStringLiteral("matchCaseOption"));
    wholeWord_ = new QCheckBox(QStringLiteral("Whole Words"), this);
    wholeWord_->setObjectName(QStringLiteral("wholeWordOption"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("findStatus"));
    auto* done = button("findDoneButton", QStringLiteral("Done"), this);
    findRow->addWidget(findField_);
    findRow->addWidget(previousButton_);
    findRow->addWidget(nextButton_);
    findRow->addWidget(matchCase_);
    findRow->addWidget(wholeWord_);
    findRow->addWidget(status_, 1);
    findRow->addWidget(done);

    // The replace row is a widget of its own, so showInterface can show or hide it as a whole, and
    // isReplaceShown reads its hidden flag.
    replaceRow_ = new QWidget(this);
    replaceRow_->setObjectName(QStringLiteral("replaceRow"));
    auto* replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(6);
    replaceField_ = new QLineEdit(replaceRow_);
    replaceField_->setObjectName(QStringLiteral("replaceField"));
    replaceField_->setPlaceholderText(QStringLiteral("Replace"));
    replaceField_->setFixedWidth(fieldWidth);
    replaceButton_ = button("replaceButton", QStringLiteral("Replace"), replaceRow_);
    replaceAllButton_ = button("replaceAllButton", QStringLiteral("Replace All"), replaceRow_);
    replaceLayout->addWidget(replaceField_);
    replaceLayout->addWidget(replaceButton_);
    replaceLayout->addWidget(replaceAllButton_);
    replaceLayout->addStretch(1);
    column->addWidget(replaceRow_);

    connect(previousButton_, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { findNext(); });
    connect(replaceButton_, &QPushButton::clicked, this, [this] { replace(); });
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(done, &QPushButton::clicked, this, &FindBar::dismiss);
    // textEdited comes only from the user's typing, not from setText. So setSearchString, for
    // example from useSelectionForFind, fills the field without moving the selection.
    connect(findField_, &QLineEdit::textEdited, this, &FindBar::searchAsTyped);
    // Both fields pass their key presses through eventFilter, for Escape and Return.
    findField_->installEventFilter(this);
    replaceField_->installEventFilter(this);
    hide();
}

void FindBar::perform(int action) {
    switch (action) {
    case showFindInterface: showInterface(false); break;
    case showReplaceInterface: showInterface(true); break;
    case nextMatch:
    // For example, with an empty field and the bar hidden, the bar opens with the find row only;
    // if it is already open with the replace row, that row stays.
    case previousMatch:
        // Nothing to look for yet: the user is asked for it.
        if (searchString().isEmpty()) showInterface(isVisible() && isReplaceShown());
        else findNext(action == previousMatch);
        break;
    case searchStringFromSelection: useSelectionForFind(); break;
    default: break;
    }
}

// Focusing the field and selecting all of it lets the next keystroke replace the old search
// string.
void FindBar::showInterface(bool replace) {
    replaceRow_->setVisible(replace);
    show();
    findField_->setFocus(Qt::ShortcutFocusReason);
    findField_->selectAll();
}

void FindBar::dismiss() {
    hide();
    setStatus({});
    // The copy searched in goes with the bar.
    text_.clear();
    textRevision_.reset();
    textView_.setFocus(Qt::OtherFocusReason);
}

bool FindBar::isReplaceShown() const { return !replaceRow_->isHidden(); }

QString FindBar::searchString() const { return findField_->text(); }
void FindBar::setSearchString(const QString& text) { findField_->setText(text); }
QString FindBar::replacementString() const { return replaceField_->text(); }
void FindBar::setReplacementString(const QString& text) { replaceField_->setText(text); }

FindBar::Options FindBar::options() const { return {matchCase_->isChecked(), wholeWord_->isChecked()}; }

void FindBar::setOptions(Options options) {
    matchCase_->setChecked(options.matchCase);
    wholeWord_->setChecked(options.wholeWord);
}

QString FindBar::status() const { return status_->text(); }

void FindBar::setStatus(const QString& text) { status_->setText(text); }

// flushChanges comes first, so edits the view still holds back count before the revisions are
// compared. The copy is reloaded only on a new revision; dismiss resets textRevision_, which
// forces a reload the next time.
const QString& FindBar::text() const {
    textView_.flushChanges();
    if (textRevision_ != textView_.revision()) {
        text_ = textView_.textContent();
        textRevision_ = textView_.revision();
    }
    return text_;
}

// A match is a whole word when neither the character before it nor the one right after it is a
// letter, digit, underscore or combining mark. Surrogate pairs are read as one code point, and the
// text's edges give 0, which is not a word character. For example, "id" in "uuid id" at 2 follows
// 'u' and is rejected; at 5 it follows a space, ends the text and is accepted.
bool FindBar::isWholeWord(const QString& in, TextRange match) const {
    auto isWordCharacter = [](char32_t c) {
        return c == U'_' || QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing ||
               QChar::category(c) == QChar::Mark_SpacingCombining;
    };
    auto before = [&](qsizetype at) -> char32_t {
        if (at <= 0) return 0;
        QChar low = in[at - 1];
        if (low.isLowSurrogate() && at >= 2 && in[at - 2].isHighSurrogate())
            return QChar::surrogateToUcs4(in[at - 2], low);
        return low.unicode();
    };
    auto at = [&](qsizetype index) -> char32_t {
        if (index >= in.size()) return 0;
        QChar high = in[index];
        if (high.isHighSurrogate() && index + 1 < in.size() && in[index + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(high, in[index + 1]);
        return high.unicode();
    };
    return !isWordCharacter(before(match.location)) && !isWordCharacter(at(match.end()));
}

// Going forward, a match may start at from. Going backward, the search starts at from minus the
// needle's length, so a match must end at or before from: from 10 with "abc" starts at 7. A
// rejected match moves the start by one, so overlapping candidates are still tried. The loop ends
// once at leaves 0 through the text's size, and an empty needle finds nothing.
std::optional<TextRange> FindBar::search(qsizetype from, bool backwards) const {
    const QString needle = searchString();
    if (needle.isEmpty()) return std::nullopt;
    const QString& in = text();
    const Options chosen = options();
    const Qt::CaseSensitivity sensitivity = chosen.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Matches that are not whole words are passed over one by one.
    qsizetype at = backwards ? from - needle.size() : from;
    while (at >= 0 && at <= in.size()) {
        at = backwards ? in.lastIndexOf(needle, at, sensitivity) : in.indexOf(needle, at, sensitivity);
        if (at < 0) break;
        TextRange match{at, needle.size()};
        if (!chosen.wholeWord || isWholeWord(in, match)) return match;
        at += backwards ? -1 : 1;
    }
    return std::nullopt;
}

// Each search starts at the previous match's end, so matches never overlap: "aa" in "aaaa" gives 0
// and 2. The loop ends at the first failed search.
std::vector<TextRange> FindBar::allMatches() const {
    std::vector<TextRange> matches;
    for (qsizetype at = 0; auto found = search(at, false);) {
        matches.push_back(*found);
        at = found->end();
    }
    return matches;
}

// Forward from the selection's end, so a selected match is passed over; backward from its start. A
// second search from the far end wraps around, so a single match is found again from anywhere.
bool FindBar::findNext(bool backwards) {
    TextRange selection = textView_.selectedRange();
    std::optional<TextRange> found = search(backwards ? selection.location : selection.end(), backwards);
    // Around the end of the text: the last match, or the first.
    if (!found) found = search(backwards ? text().size() : 0, backwards);
    if (!found) {
        setStatus(QStringLiteral("Not found"));
        return false;
    }
    setStatus({});
    textView_.selectAndShow(*found);
    return true;
}

// Starts at the selection's start, so a selected match stays put while it still matches the longer
// string. An empty field finds nothing, clears the status and leaves the selection alone.
void FindBar::searchAsTyped() {
    std::optional<TextRange> found = search(textView_.selectedRange().location, false);
    if (!found) found = search(0, false);
    setStatus(found || searchString().isEmpty() ? QString() : QStringLiteral("Not found"));
    if (found) textView_.selectAndShow(*found);
}

// Returns whether a replacement was made. Either way, findNext then selects the next match after
// the caret.
bool FindBar::replace() {
    TextRange selection = textView_.selectedRange();
    // Only a selection that is itself a match is replaced, judged by the options as
    // any match is (whole words included).
    std::optional<TextRange> selected = selection.length > 0 ? search(selection.location, false) : std::nullopt;
    bool replacing = selected && *selected == selection;
    if (replacing) {
        QString replacement = replacementString();
        textView_.replaceRange(selection, replacement);
        textView_.selectAndShow(TextRange{selection.location + replacement.size(), 0});
    }
    findNext();
    return replacing;
}

// The gaps between matches are copied from the cached text. For example, "a x a" with "a" replaced
// by "bb" gives the matches 0 and 4, the stretch {0, 5} and the text "bb x bb", and the caret ends
// at 7. The count is returned and shown.
int FindBar::replaceAll() {
    std::vector<TextRange> matches = allMatches();
    if (matches.empty()) {
        setStatus(QStringLiteral("Not found"));
        return 0;
    }
    // One edit over the stretch from the first match to the last, so that one undo
    // takes every replacement back.
    const QString& in = text();
    const QString replacement = replacementString();
    QString replaced;
    qsizetype copied = matches.front().location;
    for (const TextRange& match : matches) {
        replaced += QStringView(in).mid(copied, match.location - copied);
        replaced += replacement;
        copied = match.end();
    }
    TextRange stretch{matches.front().location, matches.back().end() - matches.front().location};
    textView_.replaceRange(stretch, replaced);
    textView_.selectAndShow(TextRange{stretch.location + replaced.size(), 0});
    int count = int(matches.size());
    setStatus(count == 1 ? QStringLiteral("1 replaced") : QStringLiteral("%1 replaced").arg(count));
    return count;
}

void FindBar::useSelectionForFind() {
    TextRange selection = textView_.selectedRange();
    if (selection.length == 0) return;
    // The cached copy matches the view's current revision, so the selected range indexes it
    // correctly.
    setSearchString(text().mid(selection.location, selection.length));
    setStatus({});
}

// Escape that reaches the bar itself, not through a field, also dismisses it; any other key goes
// to QWidget's handling.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) dismiss();
    else QWidget::keyPressEvent(event);
}

// Key presses other than Escape, Return and Enter return false and reach the field. Return or
// Enter replaces in the replace field and finds in the find field, with Shift searching backward.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (watched == replaceField_) replace();
    else findNext(key->modifiers() & Qt::ShiftModifier);
    return true;
}

} // namespace XMLEditor
