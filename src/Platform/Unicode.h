#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Unicode {

// Unicode character properties of one scalar, from ICU. ASCII is answered without
// calling ICU because the readers ask once per character.

bool isWhiteSpace(char32_t c) noexcept;     // White_Space
bool isAlphabetic(char32_t c) noexcept;     // Alphabetic
bool hasNumericType(char32_t c) noexcept;   // Numeric_Type is Decimal, Digit or Numeric

// The general category, by its two-letter Unicode name.
enum class GeneralCategory {
    Lu, Ll, Lt, Lm, Lo,
    Mn, Mc, Me,
    Nd, Nl, No,
    Pc, Pd, Ps, Pe, Pi, Pf, Po,
    Sm, Sc, Sk, So,
    Zs, Zl, Zp,
    Cc, Cf, Cs, Co, Cn,
};
GeneralCategory generalCategory(char32_t c) noexcept;

// Whether two valid UTF-8 texts are canonically equivalent (equal after canonical
// decomposition), so that a precomposed letter equals its base letter followed by
// the combining mark.
bool canonicallyEquivalent(std::string_view a, std::string_view b);

// The canonical composition (NFC) of valid UTF-8 text: canonically equivalent texts
// give the same bytes, so ordering these orders texts by the characters a reader sees.
std::string canonicalComposition(std::string_view text);

// Full upper-casing of valid UTF-8 text in the root locale ("stra\u00DFe" becomes "STRASSE").
std::string uppercased(std::string_view text);
// Full lower-casing of valid UTF-8 text in the root locale ("\u0130" becomes "i\u0307").
std::string lowercased(std::string_view text);
// Full case folding of valid UTF-8 text: two texts that differ only in letter case
// fold alike ("Stra\u00DFe" and "STRASSE" both become "strasse").
std::string caseFolded(std::string_view text);

bool isLowercase(char32_t c) noexcept; // Lowercase
bool isUppercase(char32_t c) noexcept; // Uppercase

// The user-perceived characters (extended grapheme clusters) of valid UTF-8 text, as
// views into it: "e\u0301" is one character, and so is "\r\n".
std::vector<std::string_view> graphemeClusters(std::string_view text);

// The number of user-perceived characters (extended grapheme clusters) of valid
// UTF-8 text: a letter with a combining accent counts once, as does CR LF.
std::size_t graphemeCount(std::string_view text);

// The number of bytes the first `count` user-perceived characters of valid UTF-8
// text take; the whole text's when it has fewer. Reads no further than it must.
std::size_t graphemePrefixLength(std::string_view text, std::size_t count);

} // namespace Platform::Unicode
