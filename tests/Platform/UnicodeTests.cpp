/*
 * Exercises the Platform::Unicode helpers on UTF-8 strings and single char32_t scalars. They cover
 * property tests, general categories, canonical equivalence and composition, full upper- and
 * lowercasing, case folding, and grapheme cluster counting, splitting and prefix lengths. Each
 * test feeds known inputs and compares them with results fixed in the test. The empty string
 * recurs as an edge case that must give an empty or zero result.
 */
#include "Platform/Unicode.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Platform::Unicode;

TEST(Unicode, WhiteSpaceIsTheUnicodeProperty) {
    for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
                       U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
        EXPECT_TRUE(isWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    // Scalars just outside the white space set must be rejected, and NUL is checked as the zero
    // edge case.
    for (char32_t c : {U'a', U'\u200B', U'\uFEFF', U'\0'}) EXPECT_FALSE(isWhiteSpace(c)) << static_cast<unsigned>(c);
}

TEST(Unicode, AlphabeticAndNumericTypes) {
    EXPECT_TRUE(isAlphabetic(U'Z'));
    EXPECT_TRUE(isAlphabetic(U'\u00E9'));
    EXPECT_TRUE(isAlphabetic(U'\u65E5'));
    EXPECT_FALSE(isAlphabetic(U'1'));
    // A scalar above U+FFFF that is not a letter must not count as alphabetic, which also
    // exercises lookups beyond the first plane.
    EXPECT_FALSE(isAlphabetic(U'\U0001F600'));
    EXPECT_TRUE(hasNumericType(U'7'));
    EXPECT_TRUE(hasNumericType(U'\u00B2'));  // superscript two
    EXPECT_TRUE(hasNumericType(U'\u00BD'));  // vulgar fraction one half
    EXPECT_FALSE(hasNumericType(U'x'));
}

TEST(Unicode, GeneralCategories) {
    // Each kind of separator has its own category: the space is Zs, the line separator Zl and the
    // paragraph separator Zp, while tab is a control, Cc.
    EXPECT_EQ(generalCategory(U' '), GeneralCategory::Zs);
    EXPECT_EQ(generalCategory(U'\u2028'), GeneralCategory::Zl);
    EXPECT_EQ(generalCategory(U'\u2029'), GeneralCategory::Zp);
    EXPECT_EQ(generalCategory(U'\t'), GeneralCategory::Cc);
    EXPECT_EQ(generalCategory(U'a'), GeneralCategory::Ll);
}

TEST(Unicode, CanonicalEquivalenceComparesDecomposedForms) {
    struct Case { const char* a; const char* b; bool equivalent; };
    // Each pair is compared after canonical decomposition and reordering. Text in different forms
    // matches, while a changed letter or a dropped accent does not.
    for (const auto& c : std::initializer_list<Case>{
             {"caf\u00E9", "cafe\u0301", true},        // precomposed and combining acute
             {"K", "\u212A", true},                    // the Kelvin sign decomposes to ASCII
             {"a\u0323\u0307", "a\u0307\u0323", true}, // marks of different classes reorder
             {"abc", "abc", true},
             {"abc", "abd", false},
             {"caf\u00E9", "cafe", false},
             {"", "", true},
         })
        EXPECT_EQ(canonicallyEquivalent(c.a, c.b), c.equivalent) << c.a << " / " << c.b;
}

TEST(Unicode, UpperCasingIsFullAndLengthensWhereUnicodeSays) {
    EXPECT_EQ(uppercased("utf-8"), "UTF-8");
    EXPECT_EQ(uppercased("windows-1252"), "WINDOWS-1252");
    // Full mapping turns the two-byte letter before the e into the two letters SS, and each
    // accented e keeps a two-byte form.
    EXPECT_EQ(uppercased("stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9"), "STRASSE \xC3\x89T\xC3\x89");
    // Each U+0390 becomes three scalars, six bytes for two: the output outgrows its first guess.
    std::string input, expected;
    // Ten two-byte scalars give 20 bytes in and 60 bytes out, so any output buffer sized from the
    // input must grow.
    for (int i = 0; i < 10; ++i) {
        input += "\xCE\x90";
        expected += "\xCE\x99\xCC\x88\xCC\x81";
    }
    EXPECT_EQ(uppercased(input), expected);
    EXPECT_EQ(uppercased(""), "");
}

TEST(Unicode, CanonicalCompositionJoinsEquivalentForms) {
    // A base letter and its combining mark join into one precomposed scalar, and a singleton such
    // as the angstrom sign is replaced by its canonical letter. Text that is already composed is
    // left as it is.
    EXPECT_EQ(canonicalComposition("e\u0301"), "\u00E9");
    EXPECT_EQ(canonicalComposition("A\u030A"), "\u00C5");
    EXPECT_EQ(canonicalComposition("\u212B"), "\u00C5"); // angstrom sign
    EXPECT_EQ(canonicalComposition("plain \u00E9"), "plain \u00E9");
    EXPECT_EQ(canonicalComposition(""), "");
}

TEST(Unicode, CaseFoldingMakesTextsThatDifferOnlyInCaseEqual) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Only the equality of folded results is tested, not the folded text itself. The sigma row
    // needs the capital, small and final forms to fold alike.
    for (const Case& c : {
             Case{"XSL-FO", "xsl-fo", true},
             Case{"Stra\u00DFe", "STRASSE", true},                   // one letter folds to two
             Case{"\u03A3\u03C3\u03C2", "\u03C3\u03C3\u03C3", true}, // all three sigmas
             Case{"\u212Aelvin", "kelvin", true},
             Case{"caf\u00E9", "CAFE", false},
             Case{"", "", true},
         })
        EXPECT_EQ(caseFolded(c.a) == caseFolded(c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Unicode, GraphemeCountCountsUserPerceivedCharacters) {
    // Counting bytes or scalars would give more for several rows. For example, e plus a combining
    // accent is three bytes and two scalars but one cluster.
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1},                       // e + combining acute accent
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},        // two CJK ideographs
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1}, // thumbs up + skin tone modifier
        {"a\r\nb", 3},                          // CR LF is one cluster
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(graphemeCount(text), count) << text;
}

TEST(Unicode, LowerCasingIsFull) {
    EXPECT_EQ(lowercased("ComplexType"), "complextype");
    EXPECT_EQ(lowercased("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(lowercased("\xC4\xB0"), "i\xCC\x87"); // capital I with dot above gains a combining dot
    EXPECT_EQ(lowercased(""), "");
}

TEST(Unicode, CaseProperties) {
    EXPECT_TRUE(isUppercase(U'T'));
    EXPECT_TRUE(isUppercase(U'\u00C9'));
    EXPECT_FALSE(isUppercase(U't'));
    EXPECT_TRUE(isLowercase(U'x'));
    EXPECT_TRUE(isLowercase(U'\u00DF'));
    EXPECT_FALSE(isLowercase(U':'));
    // Digits and punctuation are neither upper- nor lowercase.
    EXPECT_FALSE(isUppercase(U'7'));
}

TEST(Unicode, GraphemeClustersAreUserPerceivedCharacters) {
    using Clusters = std::vector<std::string_view>;
    // The result holds string_views compared against literals. The regional indicator pair stays
    // one cluster with the following '!' split off, and empty input yields no clusters at all.
    EXPECT_EQ(graphemeClusters("ab"), (Clusters{"a", "b"}));
    EXPECT_EQ(graphemeClusters("e\xCC\x81x"), (Clusters{"e\xCC\x81", "x"}));          // e with combining acute
    EXPECT_EQ(graphemeClusters("a\r\nb"), (Clusters{"a", "\r\n", "b"}));
    EXPECT_EQ(graphemeClusters("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!"),                  // a flag: two regional indicators
              (Clusters{"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "!"}));
    EXPECT_TRUE(graphemeClusters("").empty());
}

TEST(Unicode, GraphemePrefixLengthCountsCharactersNotBytes) {
    const std::string accented = "e\xCC\x81";    // one character, three bytes
    const std::string thai = "\xE0\xB8\x81\xE0\xB8\xB3"; // ko kai + sara am, a spacing mark: one character
    struct Case {
        std::string text;
        std::size_t count;
        std::size_t bytes;
    };
    // Each case gives text, the number of characters wanted and the byte length of that prefix. A
    // count past the end stops at the whole text, and zero gives zero bytes. The Thai pair is one
    // six-byte cluster because the spacing mark stays with its base.
    const Case cases[] = {
        {"", 5, 0},
        {"abc", 0, 0},
        {"abc", 2, 2},
        {"abc", 3, 3},
        {"abc", 10, 3},
        {accented + accented + "x", 2, 6},
        {accented + "x", 1, 3},
        {"a\r\nb", 2, 3},
        {thai + "x", 1, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(graphemePrefixLength(c.text, c.count), c.bytes) << c.text << " " << c.count;
    // A long text is cut where its characters end, not read to its end.
    std::string long_(200000, 'y');
    // The first cluster is 3 bytes, and 2000 one-byte y characters follow it, which makes 2003.
    EXPECT_EQ(graphemePrefixLength(accented + long_, 2001), 2003u);
}
