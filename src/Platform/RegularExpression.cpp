/*
 * Compiles ICU patterns from UTF-8 and matches them against whole texts. compiled does the shared
 * work for both entry points. It checks UTF-8, converts to UTF-16, refuses patterns past the
 * length limit, then compiles. matchWhole maps every ICU outcome to one WholeMatch value.
 */
#include "Platform/RegularExpression.h"

#include "Platform/UTF8.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace Platform::RegularExpression {

namespace {

struct Compiled {
    Compilation outcome;
    std::unique_ptr<icu::RegexPattern> expression;
};

Compiled compiled(std::string_view pattern) {
    if (!UTF8::isValid(pattern)) return {Compilation::invalid, nullptr};
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(pattern);
    // The limit counts UTF-16 code units after conversion, so a character outside the Basic
    // Multilingual Plane counts twice.
    if (source.length() > checkedLengthLimit) return {Compilation::tooLong, nullptr};
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> result(icu::RegexPattern::compile(source, 0, parseError, status));
    if (U_FAILURE(status) || !result) return {Compilation::invalid, nullptr};
    return {Compilation::valid, std::move(result)};
}

} // namespace

Compilation compile(std::string_view pattern) { return compiled(pattern).outcome; }

WholeMatch matchWhole(std::string_view pattern, std::string_view text, std::int32_t timeLimit) {
    auto [outcome, expression] = compiled(pattern);
    // tooLong is told apart from invalid here because both leave no compiled expression.
    if (outcome == Compilation::tooLong) return WholeMatch::patternTooLong;
    if (!expression) return WholeMatch::invalidPattern;
    // Text that is not valid UTF-8 cannot be converted faithfully, so it simply does not match.
    if (!UTF8::isValid(text)) return WholeMatch::noMatch;
    const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(expression->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return WholeMatch::invalidPattern;
    matcher->setTimeLimit(timeLimit, status);
    if (U_FAILURE(status)) return WholeMatch::invalidPattern;
    // matches() wants the whole region, which is the whole text here.
    const bool found = matcher->matches(status);
    // Running out of the backtracking stack is reported like the step budget, since both mean the
    // pattern is too costly for this text.
    if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW) return WholeMatch::timeLimitHit;
    if (U_FAILURE(status)) return WholeMatch::noMatch;
    return found ? WholeMatch::match : WholeMatch::noMatch;
}

} // namespace Platform::RegularExpression
