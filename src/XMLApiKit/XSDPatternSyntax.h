#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace XMLApiKit::XSDPatternSyntax {

// The ICU regular expression that means what an XML Schema pattern means, or nothing
// when the text is no XML Schema pattern. The two dialects look alike but differ where
// it shows: ^ and $ are plain characters in a schema, [a-z-[aeiou]] subtracts, \i and
// \c are the XML name classes, \p{IsBasicLatin} names a block, \s and \w and . have
// their own, narrower or wider, sets; while (?:…), lazy or possessive quantifiers,
// back references and escapes such as \b or \x are ICU's alone and make a pattern a
// schema processor refuses. Input and output are UTF-8; text that is not valid UTF-8
// is no pattern, and neither is one whose subtractions nest more than 5,000 deep.
std::optional<std::string> toICU(std::string_view pattern);

} // namespace XMLApiKit::XSDPatternSyntax
