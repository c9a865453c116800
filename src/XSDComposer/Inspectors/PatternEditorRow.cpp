/*
 * Checks XML Schema patterns and hosts the row that edits one. PatternCheck translates a pattern
 * into an ICU expression before compiling or matching it, and maps each library result onto its
 * own enum. The row builds a pattern field with a validity mark, a test row and a limit note.
 * Every text change in either field reruns updateMarks, and typing sets edited_. Return, or the
 * focus leaving the visible field, calls commit, which hands on the trimmed text only when it was
 * typed and differs from pattern_. setPattern and resetPattern are the ways in from outside; only
 * setPattern spares a field that has the focus.
 */
#include "XSDComposer/Inspectors/PatternEditorRow.h"

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Inspectors/SymbolMarks.h"
#include "XSDComposer/Operations/SchemaShape.h"

#include "XMLApiKit/XSDPatternSyntax.h"

#include "Platform/RegularExpression.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

namespace XSDComposer {

namespace Regex = Platform::RegularExpression;
// Ties the "10000" in tooLongMessage to the library's limit: if the limit changes, the build fails
// until the message follows.
static_assert(Regex::checkedLengthLimit == 10000, "the too-long message names the limit");

// The length check runs before translation, so an overlong pattern is reported as too long without
// being translated or compiled. A pattern that does not translate is invalid without ever reaching
// ICU.
PatternCheck::Validity PatternCheck::validity(const QString& pattern) {
    if (pattern.isEmpty()) return Validity::none;
    if (pattern.size() > Regex::checkedLengthLimit) return Validity::tooLong;
    const auto expression = XMLApiKit::XSDPatternSyntax::toICU(pattern.toStdString());
    if (!expression) return Validity::invalid;
    switch (Regex::compile(*expression)) {
    case Regex::Compilation::valid: return Validity::valid;
    case Regex::Compilation::invalid: return Validity::invalid;
    case Regex::Compilation::tooLong: return Validity::tooLong;
    }
    // Reached only for a compile result outside the three named ones, which then counts as
    // invalid.
    return Validity::invalid;
}

// Both texts must be non-empty. The match covers the whole test value, so pattern "a+" matches
// "aaa" but not "aab".
PatternCheck::Test PatternCheck::test(const QString& pattern, const QString& testValue) {
    if (pattern.isEmpty() || testValue.isEmpty()) return Test::none;
    if (pattern.size() > Regex::checkedLengthLimit) return Test::tooLong;
    const auto expression = XMLApiKit::XSDPatternSyntax::toICU(pattern.toStdString());
    if (!expression) return Test::invalidPattern;
    switch (Regex::matchWhole(*expression, testValue.toStdString())) {
    case Regex::WholeMatch::match: return Test::match;
    case Regex::WholeMatch::noMatch: return Test::noMatch;
    case Regex::WholeMatch::invalidPattern: return Test::invalidPattern;
    case Regex::WholeMatch::timeLimitHit: return Test::timeLimitHit;
    case Regex::WholeMatch::patternTooLong: return Test::tooLong;
    }
    // A match result outside the named ones shows no mark.
    return Test::none;
}

PatternEditorRow::PatternEditorRow(const QString& pattern, CommitHandler onCommit, QWidget* parent)
    : QWidget(parent), pattern_(pattern), onCommit_(std::move(onCommit)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto* patternRow = new QWidget(this);
    patternRow->setObjectName(InspectorStyle::rowID(QStringLiteral("Pattern")));
    auto* patternLayout = new QHBoxLayout(patternRow);
    patternLayout->setContentsMargins(0, 0, 0, 0);
    patternLayout->addWidget(new PropertyLabel(QStringLiteral("Pattern"), patternRow));
    patternField_ = new QLineEdit(pattern, patternRow);
    // A pattern longer than a field's usual limit must not be cut short, or editing it
    // would commit the cut text.
    patternField_->setMaxLength(std::numeric_limits<int>::max());
    patternField_->setPlaceholderText(QStringLiteral("(none)"));
    patternField_->setFont(InspectorStyle::monospacedBody());
    // Lets eventFilter see the pattern field's focus-out, where the commit on leaving happens.
    patternField_->installEventFilter(this);
    patternLayout->addWidget(patternField_, 1);
    validityMark_ = new QLabel(patternRow);
    patternLayout->addWidget(validityMark_);
    stack->addWidget(patternRow);

    testRow_ = new QWidget(this);
    auto* testLayout = new QHBoxLayout(testRow_);
    testLayout->setContentsMargins(0, 0, 0, 0);
    testLayout->addWidget(new PropertyLabel(QStringLiteral("Test"), testRow_));
    testField_ = new QLineEdit(testRow_);
    testField_->setPlaceholderText(QStringLiteral("test value"));
    testField_->setFont(InspectorStyle::monospacedBody());
    testLayout->addWidget(testField_, 1);
    testMark_ = new QLabel(testRow_);
    testLayout->addWidget(testMark_);
    stack->addWidget(testRow_);
    // A tooltip alone is easy to miss; a stopped test says so in the open.
    limitNote_ = new QLabel(this);
    limitNote_->setTextFormat(Qt::PlainText);
    limitNote_->setWordWrap(true);
    limitNote_->setFont(InspectorStyle::caption());
    InspectorStyle::setTextColor(*limitNote_, InspectorStyle::warning(*this));
    stack->addWidget(limitNote_);

    // textChanged also fires for setText, so the marks follow setPattern and resetPattern.
    // textEdited fires only for typing, so only the user's changes set edited_.
    connect(patternField_, &QLineEdit::textChanged, this, [this] { updateMarks(); });
    connect(patternField_, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(patternField_, &QLineEdit::returnPressed, this, [this] { commit(); });
    connect(testField_, &QLineEdit::textChanged, this, [this] { updateMarks(); });
    // Run once here, so a row built with a pattern shows its marks before any change.
    updateMarks();
}

// An unchanged pattern leaves edited_ and the field alone. While the field has the focus, only
// pattern_ moves on; the focus-out commit then compares the typed text against the new pattern_.
void PatternEditorRow::setPattern(const QString& pattern) {
    if (pattern == pattern_) return;
    pattern_ = pattern;
    // What the user is typing stays; the committed pattern shows once they leave.
    if (patternField_->hasFocus()) return;
    patternField_->setText(pattern);
    edited_ = false;
}

// Unlike setPattern, this ignores the focus and always clears edited_, so a later focus-out has
// nothing to commit. The text is set only when it differs, which spares a textChanged and a
// recomputation of the marks.
void PatternEditorRow::resetPattern(const QString& pattern) {
    pattern_ = pattern;
    edited_ = false;
    if (patternField_->text() != pattern) patternField_->setText(pattern);
}

// isFocusLeaving leaves out pop-up focus changes. The event is always passed on to the base
// filter, so the field still handles it.
bool PatternEditorRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == patternField_ && isFocusLeaving(*event)) {
        // A field taken off screen (its inspector replaced) loses the focus too; what it
        // held is dropped, as the other rows drop theirs: written in the middle of the
        // changeover, the edit would select its type again under the panel's feet.
        if (!patternField_->isVisible()) {
            edited_ = false;
            return QWidget::eventFilter(watched, event);
        }
        commit();
        // Untouched since its commit, the field shows the pattern that came of it.
        if (!edited_ && patternField_->text() != pattern_) patternField_->setText(pattern_);
    }
    return QWidget::eventFilter(watched, event);
}

void PatternEditorRow::commit() {
    // Only typing commits. A type may have several patterns: after the shown one is
    // emptied the next one is shown, and committing the empty field again would
    // remove that one too.
    if (!edited_) return;
    // Cleared before the handler runs, so Return followed by a focus-out commits once, and a
    // setPattern or resetPattern that the handler triggers finds nothing pending.
    edited_ = false;
    // The comparison uses the trimmed text, so typing "  x " over the pattern "x" commits nothing.
    const QString trimmed = QString::fromStdString(SchemaShape::trimmedBlanks(patternField_->text().toStdString()));
    if (trimmed == pattern_ || !onCommit_) return;
    onCommit_(trimmed);
}

// Recomputes both marks from the current texts and stores what they show in validityShown_ and
// testShown_.
void PatternEditorRow::updateMarks() {
    const QString text = patternField_->text();
    validityShown_ = PatternCheck::validity(text);
    switch (validityShown_) {
    case PatternCheck::Validity::none: SymbolMarks::clear(*validityMark_); break;
    case PatternCheck::Validity::valid:
        SymbolMarks::show(*validityMark_, "checkmark.circle.fill", SymbolMarks::Tint::green, QStringLiteral("Valid regex"));
        break;
    case PatternCheck::Validity::invalid:
        SymbolMarks::show(*validityMark_, "xmark.circle.fill", SymbolMarks::Tint::red, QStringLiteral("Invalid regex"));
        break;
    case PatternCheck::Validity::tooLong:
        SymbolMarks::show(*validityMark_, "exclamationmark.triangle.fill", SymbolMarks::Tint::orange,
                          QString::fromUtf8(tooLongMessage));
        break;
    }

    // The test row only hides when the pattern is empty; its text stays. test() gives none for the
    // empty pattern, so the mark clears as well.
    testRow_->setVisible(!text.isEmpty());
    testShown_ = PatternCheck::test(text, testField_->text());
    switch (testShown_) {
    case PatternCheck::Test::none: SymbolMarks::clear(*testMark_); break;
    case PatternCheck::Test::invalidPattern:
        SymbolMarks::show(*testMark_, "questionmark.circle", SymbolMarks::Tint::secondary, QStringLiteral("Invalid regex"));
        break;
    case PatternCheck::Test::match:
        SymbolMarks::show(*testMark_, "checkmark.circle.fill", SymbolMarks::Tint::green, QStringLiteral("Match"));
        break;
    case PatternCheck::Test::noMatch:
        SymbolMarks::show(*testMark_, "xmark.circle.fill", SymbolMarks::Tint::red, QStringLiteral("No match"));
        break;
    case PatternCheck::Test::timeLimitHit:
        SymbolMarks::show(*testMark_, "exclamationmark.triangle.fill", SymbolMarks::Tint::orange,
                          QString::fromUtf8(timeLimitMessage));
        break;
    case PatternCheck::Test::tooLong:
        SymbolMarks::show(*testMark_, "exclamationmark.triangle.fill", SymbolMarks::Tint::orange,
                          QString::fromUtf8(tooLongMessage));
        break;
    }
    // The note holds one message at a time, and the too-long message wins when both apply. The
    // text is written even while the note is hidden.
    const bool tooLong = validityShown_ == PatternCheck::Validity::tooLong;
    limitNote_->setText(QString::fromUtf8(tooLong ? tooLongMessage : timeLimitMessage));
    limitNote_->setVisible(tooLong || testShown_ == PatternCheck::Test::timeLimitHit);
}

} // namespace XSDComposer
