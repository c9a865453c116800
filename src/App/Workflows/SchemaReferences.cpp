// The text scanners of the application state: what a document names (schemas, DTD,
// namespaces) read from its raw text, without parsing it, so that they answer for a
// document that is not well-formed while the user types.
//
// None of them builds a regular expression: each looks for a fixed spelling and reads
// on from it by hand, so a hostile text costs time in proportion to its length and
// nothing more.
#include "App/State/AppState.h"
#include "App/Workflows/NamespaceDeclarationScanner.h"

#include "Platform/Paths.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

namespace App {

namespace {

// Window read by rootAttributeValue, counted in user-perceived characters rather than bytes
// because leading() cuts by grapheme clusters; an attribute that starts or closes past it is not
// seen.
constexpr std::size_t attributeWindow = 2000;
constexpr std::size_t declarationWindow = 3000;
// Largest number of grapheme clusters isLetterOrNumberName accepts in a candidate prefix.
constexpr std::size_t longestPrefix = 9;

// The first `characters` user-perceived characters of the text.
std::string_view leading(std::string_view text, std::size_t characters) {
    // graphemePrefixLength gives the byte length of the first clusters, so the result is a view
    // into `text` and lives only as long as it does.
    return text.substr(0, Platform::Unicode::graphemePrefixLength(text, characters));
}

// The index past the white space (by the Unicode property) that starts at `index`.
std::size_t skipWhiteSpace(std::string_view text, std::size_t index) {
    // Decodes one code point at a time; `index` moves only past white space, so the result is the
    // first non-white position, or text.size() when the rest is all white.
    while (index < text.size()) {
        std::size_t next = index;
        if (!Platform::Unicode::isWhiteSpace(Platform::UTF8::next(text, next))) break;
        index = next;
    }
    return index;
}

// A word character as regular expressions read `\w`: a letter, a mark, a decimal digit,
// a connector such as the underscore, or a zero-width joiner or non-joiner.
bool isWordCharacter(char32_t c) {
    using Category = Platform::Unicode::GeneralCategory;
    // ASCII is settled by this test alone; above it, alphabetic characters and the listed general
    // categories count.
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (c == 0x200C || c == 0x200D || Platform::Unicode::isAlphabetic(c)) return true;
    switch (Platform::Unicode::generalCategory(c)) {
    case Category::Mn:
    case Category::Mc:
    case Category::Me:
    case Category::Nd:
    case Category::Pc: return true;
    default: return false;
    }
}

// Same loop as skipWhiteSpace but over word characters; doctypeSystemID uses it to step over the
// root element name after "<!DOCTYPE".
std::size_t skipWordCharacters(std::string_view text, std::size_t index) {
    while (index < text.size()) {
        std::size_t next = index;
        if (!isWordCharacter(Platform::UTF8::next(text, next))) break;
        index = next;
    }
    return index;
}

std::vector<std::string> whiteSpaceSeparatedTokens(std::string_view value) {
    std::vector<std::string> tokens;
    std::size_t index = skipWhiteSpace(value, 0);
    while (index < value.size()) {
        std::size_t end = index;
        while (end < value.size()) {
            std::size_t next = end;
            if (Platform::Unicode::isWhiteSpace(Platform::UTF8::next(value, next))) break;
            end = next;
        }
        tokens.emplace_back(value.substr(index, end - index));
        index = skipWhiteSpace(value, end);
    }
    return tokens;
}

// ASCII only; scanNamespaceDeclarations stops reading a prefix at any other byte, so "xmlns:a.b="
// reads prefix "a", then finds '.' where '=' should be and records nothing.
bool isPrefixName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A candidate prefix: at most nine characters, each a letter or a number.
bool isLetterOrNumberName(std::string_view candidate) {
    // More than nine clusters makes the nine-cluster prefix shorter than the whole, so a
    // ten-letter candidate is refused here.
    if (candidate.empty()) return false;
    if (Platform::Unicode::graphemePrefixLength(candidate, longestPrefix) < candidate.size()) return false;
    for (std::string_view character : Platform::Unicode::graphemeClusters(candidate)) {
        std::size_t index = 0;
        // Only the first code point of each cluster is tested, so a letter followed by combining
        // marks passes.
        char32_t first = Platform::UTF8::next(character, index);
        if (!Platform::Unicode::isAlphabetic(first) && !Platform::Unicode::hasNumericType(first)) return false;
    }
    return true;
}

// Only spaces and tabs are trimmed; a newline left in the candidate is neither alphabetic nor
// numeric and makes isLetterOrNumberName refuse it.
std::string_view trimmedSpacesAndTabs(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

// Matches the literal "xsi:" + name + "=" + quote with no spaces around '=', at its first
// occurrence in the window on whatever element. Double quotes are tried first, so they win even
// when a single-quoted match stands earlier. An empty value or a closing quote beyond the window
// moves on to the other quote. "xsi:schemaLocation=" is no substring of
// "xsi:noNamespaceSchemaLocation=", so the two never confuse.
std::optional<std::string> AppState::rootAttributeValue(std::string_view name, std::string_view text) {
    std::string_view window = leading(text, attributeWindow);
    for (char quote : {'"', '\''}) {
        std::string pattern = "xsi:" + std::string(name) + "=" + quote;
        std::size_t found = window.find(pattern);
        if (found == std::string_view::npos) continue;
        std::size_t start = found + pattern.size();
        std::size_t end = window.find(quote, start);
        if (end == std::string_view::npos || end == start) continue;
        return std::string(window.substr(start, end - start));
    }
    return std::nullopt;
}

std::vector<AppState::SchemaLocationPair> AppState::schemaLocationPairs(std::string_view text) {
    std::vector<SchemaLocationPair> pairs;
    auto value = rootAttributeValue("schemaLocation", text);
    if (!value) return pairs;
    std::vector<std::string> tokens = whiteSpaceSeparatedTokens(*value);
    // Tokens are taken two by two in written order; an odd last token is dropped, so "ns1 a.xsd
    // ns2" gives one pair.
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2) pairs.push_back({tokens[i], tokens[i + 1]});
    return pairs;
}

// Returns the first token even when pairs exist; assignReferencedSchema asks only when
// schemaLocationPairs found none, so that is a lone token.
std::optional<std::string> AppState::firstSchemaLocationToken(std::string_view text) {
    auto value = rootAttributeValue("schemaLocation", text);
    if (!value) return std::nullopt;
    std::vector<std::string> tokens = whiteSpaceSeparatedTokens(*value);
    if (tokens.empty()) return std::nullopt;
    return tokens.front();
}

// Scans the whole text, not a window. A candidate must be "<!DOCTYPE", white space, a name, white
// space, the case-sensitive "SYSTEM", white space and a double-quoted literal; "PUBLIC" forms and
// single quotes are skipped, and each failure retries from the next "<!DOCTYPE".
std::optional<std::string> AppState::doctypeSystemID(std::string_view text) {
    constexpr std::string_view opening = "<!DOCTYPE";
    constexpr std::string_view system = "SYSTEM";
    for (std::size_t found = text.find(opening); found != std::string_view::npos;
         found = text.find(opening, found + 1)) {
        std::size_t index = found + opening.size();
        // Each step needs at least one character of its kind.
        std::size_t next = skipWhiteSpace(text, index);
        if (next == index) continue;
        index = skipWordCharacters(text, next);
        if (index == next) continue;
        next = skipWhiteSpace(text, index);
        if (next == index || text.substr(next, system.size()) != system) continue;
        index = next + system.size();
        next = skipWhiteSpace(text, index);
        // The size check comes before indexing, so a text ending after "SYSTEM " is not read past
        // its end.
        if (next == index || next >= text.size() || text[next] != '"') continue;
        std::size_t start = next + 1;
        std::size_t end = text.find('"', start);
        // Without a closing quote here, no later DOCTYPE has one either.
        if (end == std::string_view::npos) return std::nullopt;
        // An empty literal "" is passed over in favour of a later DOCTYPE.
        if (end == start) continue;
        return std::string(text.substr(start, end - start));
    }
    return std::nullopt;
}

// Reads backwards from the first occurrence of `ns`: the nearest '=' before it, then the nearest
// ':' before that, and the trimmed text between is the prefix. For xmlns:foo="urn:x" and "urn:x"
// that gives "foo". The zero checks keep `found - 1` and `equals - 1` from wrapping around.
std::optional<std::string> AppState::namespacePrefix(std::string_view ns, std::string_view text) {
    std::size_t found = text.find(ns);
    if (found == std::string_view::npos || found == 0) return std::nullopt;
    std::size_t equals = text.rfind('=', found - 1);
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    std::size_t colon = text.rfind(':', equals - 1);
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view candidate = trimmedSpacesAndTabs(text.substr(colon + 1, equals - colon - 1));
    if (!isLetterOrNumberName(candidate)) return std::nullopt;
    return std::string(candidate);
}

// Maps prefix to namespace, with "" for the default namespace. Only double-quoted values count;
// after a match the search resumes past the closing quote, otherwise one byte after the keyword.
std::map<std::string, std::string> scanNamespaceDeclarations(std::string_view text) {
    constexpr std::string_view keyword = "xmlns";
    std::map<std::string, std::string> declarations;
    std::size_t found = text.find(keyword);
    while (found != std::string_view::npos) {
        std::size_t index = found + keyword.size();
        std::string_view prefix;
        if (index < text.size() && text[index] == ':') {
            std::size_t end = index + 1;
            while (end < text.size() && isPrefixName(text[end])) ++end;
            prefix = text.substr(index + 1, end - index - 1);
            index = end;
        }
        bool matched = false;
        // "xmlns:" with no name after it is no declaration.
        if (index > found + keyword.size() + 1 || index == found + keyword.size()) {
            index = skipWhiteSpace(text, index);
            if (index < text.size() && text[index] == '=') {
                index = skipWhiteSpace(text, index + 1);
                if (index < text.size() && text[index] == '"') {
                    std::size_t end = text.find('"', index + 1);
                    if (end != std::string_view::npos) {
                        // A later declaration of the same prefix replaces the earlier one.
                        declarations[std::string(prefix)] = std::string(text.substr(index + 1, end - index - 1));
                        found = text.find(keyword, end + 1);
                        matched = true;
                    }
                }
            }
        }
        if (!matched) found = text.find(keyword, found + 1);
    }
    return declarations;
}

std::map<std::string, std::string> AppState::namespaceDeclarations(std::string_view text) {
    // Only the first 3000 clusters are scanned, so declarations further down are not reported.
    return scanNamespaceDeclarations(leading(text, declarationWindow));
}

// Collects the noNamespaceSchemaLocation value, each pair's location and the DOCTYPE system ID,
// and returns the standardized folder holding each one; duplicates collapse in the set.
std::set<std::string> AppState::externalReferenceFolders(std::string_view text, const Path& folder) {
    std::vector<std::string> references;
    if (auto location = rootAttributeValue("noNamespaceSchemaLocation", text)) references.push_back(*location);
    for (auto& pair : schemaLocationPairs(text)) references.push_back(std::move(pair.location));
    if (auto systemID = doctypeSystemID(text)) references.push_back(*systemID);

    std::set<std::string> folders;
    for (const std::string& reference : references) {
        // Appended as text: an absolute path or a URL names a place inside the folder.
        Path path = folder.string() + "/" + reference;
        while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
        folders.insert(Platform::standardizedPath(path.parent_path()).string());
    }
    return folders;
}

// Compares whole '/'-separated components: "/a/b/c" and "/a/b/d" give "/a/b", but "/a" and "/ab"
// share only the leading empty component and give "/". No input or no common part also gives "/".
std::string AppState::commonAncestorPath(const std::vector<std::string>& paths) {
    if (paths.empty()) return "/";
    auto components = [](std::string_view path) {
        std::vector<std::string_view> pieces;
        std::size_t start = 0;
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
            pieces.push_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        pieces.push_back(path.substr(start));
        return pieces;
    };
    std::vector<std::string_view> common = components(paths.front());
    for (std::size_t i = 1; i < paths.size(); ++i) {
        std::vector<std::string_view> other = components(paths[i]);
        std::size_t shared = 0;
        while (shared < common.size() && shared < other.size() && common[shared] == other[shared]) ++shared;
        common.resize(shared);
    }
    std::string result;
    for (std::size_t i = 0; i < common.size(); ++i) {
        if (i > 0) result += '/';
        result += common[i];
    }
    return result.empty() ? "/" : result;
}

} // namespace App
