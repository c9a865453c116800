#pragma once

#include "XSDComposer/Inspectors/PropertyViews.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace XSDComposer {

// What the marks beside a pattern say, in the XML Schema pattern language the
// validator reads: the pattern is translated into the ICU expression that means the
// same (^ and $ plain, subtraction, \i and \c, block names), and ICU's own constructs
// make it invalid. Matching runs under a step limit, so that a pattern that
// backtracks catastrophically on the test value is stopped and reported instead of
// freezing the panel; a pattern too long to compile promptly is not checked at all,
// and says so.
struct PatternCheck {
    enum class Validity { none, valid, invalid, tooLong };
    enum class Test { none, invalidPattern, match, noMatch, timeLimitHit, tooLong };

    // No mark for an empty pattern.
    static Validity validity(const QString& pattern);
    // No mark for an empty pattern or an empty test value; otherwise whether the
    // pattern matches the whole test value.
    static Test test(const QString& pattern, const QString& testValue);
};

// The pattern facet's row of the facet section: a field for the pattern with a mark
// telling whether it compiles and, while it holds text, a field for trying a value
// against it. It changes nothing itself: Return and losing the focus hand the text,
// without the blanks around it, to the commit handler when it differs from the
// pattern shown; an invalid pattern is handed on like any other.
class PatternEditorRow : public QWidget {
    Q_OBJECT
public:
    PatternEditorRow(const QString& pattern, CommitHandler onCommit, QWidget* parent = nullptr);

    QString pattern() const { return pattern_; }
    // A new committed pattern; the field takes it over unless the user is typing in it.
    void setPattern(const QString& pattern);
    // The pattern of another type: the field shows it, whatever was typed for the
    // type before, so that text never reaches a type it was not typed for.
    void resetPattern(const QString& pattern);
    void setOnCommit(CommitHandler onCommit) { onCommit_ = std::move(onCommit); }

    QLineEdit* patternField() const { return patternField_; }
    QLineEdit* testField() const { return testField_; }
    QWidget* testRow() const { return testRow_; }
    // The marks as the user sees them (their tooltips say the same).
    PatternCheck::Validity validityShown() const { return validityShown_; }
    PatternCheck::Test testShown() const { return testShown_; }
    QLabel* validityMark() const { return validityMark_; }
    QLabel* testMark() const { return testMark_; }
    // Shown under the test row while a test was stopped by the time limit, or while
    // the pattern is too long to be checked.
    QLabel* limitNote() const { return limitNote_; }
    static constexpr const char* timeLimitMessage =
        "Test stopped: the pattern took too long on this value.";
    static constexpr const char* tooLongMessage = "Not checked: the pattern is longer than 10000 characters.";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    void updateMarks();

    QString pattern_;
    CommitHandler onCommit_;
    QLineEdit* patternField_;
    QLabel* validityMark_;
    QWidget* testRow_;
    QLineEdit* testField_;
    QLabel* testMark_;
    QLabel* limitNote_;
    bool edited_ = false; // typed into since the last commit or outside change
    PatternCheck::Validity validityShown_ = PatternCheck::Validity::none;
    PatternCheck::Test testShown_ = PatternCheck::Test::none;
};

} // namespace XSDComposer
