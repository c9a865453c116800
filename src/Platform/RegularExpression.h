#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {

// ICU regular expressions over UTF-8 text, for checking and trying out patterns a
// user types. Matching runs under a step budget (ICU's match time limit, which counts
// steps of the match engine rather than clock time, so it stops at the same point on
// any machine): a pattern that backtracks catastrophically, such as (a+)+b against a
// long run of a's, stops with `timeLimitHit` instead of freezing the caller. Memory for
// backtracking is bounded by ICU's stack limit, reported the same way.
namespace RegularExpression {

// About two million engine steps, some tens of milliseconds on a desktop machine:
// enough for any pattern that does not backtrack exponentially on a value a field
// can hold.
inline constexpr std::int32_t defaultTimeLimit = 200;

// The longest pattern, in UTF-16 code units, that is compiled at all. Compiling has
// no time limit, and its work grows with the square of the length for some
// constructs (a hundred thousand characters of a{1,9} or (a){2} take seconds, a
// million take minutes), while real patterns are a few hundred characters long.
inline constexpr std::int32_t checkedLengthLimit = 10000;

enum class Compilation { valid, invalid, tooLong };

// Whether ICU compiles the pattern with no options. Text that is not valid UTF-8
// does not compile; a pattern longer than checkedLengthLimit is not tried.
Compilation compile(std::string_view pattern);
inline bool compiles(std::string_view pattern) { return compile(pattern) == Compilation::valid; }

enum class WholeMatch { match, noMatch, invalidPattern, timeLimitHit, patternTooLong };

// Whether the pattern, compiled with no options, matches the whole text (not a part
// of it, and not the text without a final line break). The pattern is used as it
// stands; nothing is added to it, so its own constructs cannot escape an anchoring.
WholeMatch matchWhole(std::string_view pattern, std::string_view text, std::int32_t timeLimit = defaultTimeLimit);

} // namespace RegularExpression

} // namespace Platform
