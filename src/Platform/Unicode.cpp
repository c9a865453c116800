/*
 * Answers Unicode questions through ICU: character properties, canonical equivalence and
 * composition, case mapping and grapheme segmentation. The per-character property functions answer
 * ASCII themselves and ask ICU otherwise. The three case mappings share mapCase, which opens and
 * closes a UCaseMap on each call. The grapheme functions share characterBreaks, which keeps one
 * break iterator per thread and points it at the caller's text through a UText that the caller
 * holds.
 */
#include "Platform/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace Platform::Unicode {

bool isWhiteSpace(char32_t c) noexcept {
    // Tab, line feed, vertical tab, form feed and carriage return are 0x09 to 0x0D.
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool isAlphabetic(char32_t c) noexcept {
    // OR-ing 0x20 maps "A".."Z" onto "a".."z", so one range test covers both cases.
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool hasNumericType(char32_t c) noexcept {
    if (c < 0x80) return c >= '0' && c <= '9';
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

GeneralCategory generalCategory(char32_t c) noexcept {
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER: return GeneralCategory::Lu;
    case U_LOWERCASE_LETTER: return GeneralCategory::Ll;
    case U_TITLECASE_LETTER: return GeneralCategory::Lt;
    case U_MODIFIER_LETTER: return GeneralCategory::Lm;
    case U_OTHER_LETTER: return GeneralCategory::Lo;
    case U_NON_SPACING_MARK: return GeneralCategory::Mn;
    case U_COMBINING_SPACING_MARK: return GeneralCategory::Mc;
    case U_ENCLOSING_MARK: return GeneralCategory::Me;
    case U_DECIMAL_DIGIT_NUMBER: return GeneralCategory::Nd;
    case U_LETTER_NUMBER: return GeneralCategory::Nl;
    case U_OTHER_NUMBER: return GeneralCategory::No;
    case U_CONNECTOR_PUNCTUATION: return GeneralCategory::Pc;
    case U_DASH_PUNCTUATION: return GeneralCategory::Pd;
    case U_START_PUNCTUATION: return GeneralCategory::Ps;
    case U_END_PUNCTUATION: return GeneralCategory::Pe;
    case U_INITIAL_PUNCTUATION: return GeneralCategory::Pi;
    case U_FINAL_PUNCTUATION: return GeneralCategory::Pf;
    case U_OTHER_PUNCTUATION: return GeneralCategory::Po;
    case U_MATH_SYMBOL: return GeneralCategory::Sm;
    case U_CURRENCY_SYMBOL: return GeneralCategory::Sc;
    case U_MODIFIER_SYMBOL: return GeneralCategory::Sk;
    case U_OTHER_SYMBOL: return GeneralCategory::So;
    case U_SPACE_SEPARATOR: return GeneralCategory::Zs;
    case U_LINE_SEPARATOR: return GeneralCategory::Zl;
    case U_PARAGRAPH_SEPARATOR: return GeneralCategory::Zp;
    case U_CONTROL_CHAR: return GeneralCategory::Cc;
    case U_FORMAT_CHAR: return GeneralCategory::Cf;
    case U_SURROGATE: return GeneralCategory::Cs;
    case U_PRIVATE_USE_CHAR: return GeneralCategory::Co;
    // Anything else, unassigned code points included, is Cn.
    default: return GeneralCategory::Cn;
    }
}

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two different ASCII texts are never equivalent; one non-ASCII side can still
    // decompose to ASCII (the Kelvin sign is a K), so only then is ICU asked.
    auto isASCII = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (isASCII(a) && isASCII(b)) return false;
    // Both normalizations share status, and ICU calls return at once when it already holds an
    // error, so the one check at the end covers both.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // When ICU cannot provide the normalizer, the texts are reported as not equivalent.
    if (U_FAILURE(status)) return false;
    auto decompose = [&](std::string_view text) {
        return nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                              status);
    };
    icu::UnicodeString first = decompose(a);
    icu::UnicodeString second = decompose(b);
    return U_SUCCESS(status) && first == second;
}

std::string canonicalComposition(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFC: ") + u_errorName(status));
    auto source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Text already in NFC is returned as the caller's own bytes, which saves the conversion back
    // to UTF-8.
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) return std::string(text);
    // isNormalized may leave a warning or an error in status, and normalize would otherwise see
    // it.
    status = U_ZERO_ERROR;
    icu::UnicodeString composed = nfc->normalize(source, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFC: ") + u_errorName(status));
    std::string out;
    composed.toUTF8String(out);
    return out;
}

namespace {

// Runs one of ICU's UTF-8 case mappings, which can lengthen the text (one sharp s
// becomes two letters), measuring first when the first guess is short.
template <typename Mapping>
std::string mapCase(std::string_view text, const char* name, Mapping mapping) {
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale name selects the root locale. The map is closed on every exit, whether
    // normal or by throwing.
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), ucasemap_close);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ucasemap_open: ") + u_errorName(status));
    // Eight spare bytes cover small growth. A longer result makes ICU report
    // U_BUFFER_OVERFLOW_ERROR together with the length it needs.
    std::string out(text.size() + 8, '\0');
    auto convert = [&] {
        status = U_ZERO_ERROR;
        return mapping(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                       static_cast<int32_t>(text.size()), &status);
    };
    int32_t length = convert();
    // Runs a second pass with exactly the length the first pass reported.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<std::size_t>(length));
        length = convert();
    }
    if (U_FAILURE(status)) throw std::runtime_error(std::string(name) + ": " + u_errorName(status));
    // Trims the buffer to the bytes ICU wrote.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace

std::string uppercased(std::string_view text) { return mapCase(text, "ucasemap_utf8ToUpper", ucasemap_utf8ToUpper); }

std::string caseFolded(std::string_view text) { return mapCase(text, "ucasemap_utf8FoldCase", ucasemap_utf8FoldCase); }

// Builds the whole cluster list only to count it.
std::size_t graphemeCount(std::string_view text) { return graphemeClusters(text).size(); }

std::string lowercased(std::string_view text) { return mapCase(text, "ucasemap_utf8ToLower", ucasemap_utf8ToLower); }

bool isLowercase(char32_t c) noexcept {
    if (c < 0x80) return c >= 'a' && c <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool isUppercase(char32_t c) noexcept {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

namespace {

// The thread's character break iterator, pointed at the text; with UTF-8 text its
// indexes are byte offsets. The UText must stay open while the iterator is used.
using UTextHandle = std::unique_ptr<UText, decltype(&utext_close)>;

icu::BreakIterator& characterBreaks(std::string_view text, UTextHandle& utext) {
    UErrorCode status = U_ZERO_ERROR;
    // Making a break iterator loads rules; each thread keeps one and points it at
    // each new text.
    thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!iterator) throw std::runtime_error(std::string("ICU character break iterator: ") + u_errorName(status));
    // The UText reads the caller's bytes in place, so both the text and the handle must outlive
    // the iteration. Resetting the handle closes any UText it held before.
    utext.reset(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    iterator->setText(utext.get(), status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU character breaks: ") + u_errorName(status));
    return *iterator;
}

} // namespace

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> clusters;
    // Empty text has no clusters, so ICU is not called.
    if (text.empty()) return clusters;
    UTextHandle utext(nullptr, utext_close);
    icu::BreakIterator& iterator = characterBreaks(text, utext);
    int32_t start = iterator.first();
    for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE; start = end, end = iterator.next())
        clusters.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return clusters;
}

std::size_t graphemePrefixLength(std::string_view text, std::size_t count) {
    // Every character takes at least one byte, so a text of no more bytes than that
    // is whole; this also spares ICU the common short texts.
    if (text.size() <= count) return text.size();
    if (count == 0) return 0;
    UTextHandle utext(nullptr, utext_close);
    icu::BreakIterator& iterator = characterBreaks(text, utext);
    iterator.first();
    int32_t end = iterator.next(static_cast<int32_t>(std::min<std::size_t>(count, std::numeric_limits<int32_t>::max())));
    return end == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(end);
}

} // namespace Platform::Unicode
