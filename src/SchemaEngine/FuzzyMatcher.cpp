#include "SchemaEngine/FuzzyMatcher.h"

#include "Platform/UTF8.h"
#include "Platform/Unicode.h"

#include <algorithm>
#include <string>

namespace SchemaEngine {

namespace {

// One character of a text: how it compares, and the case of its first scalar in the
// text's own spelling (a following combining mark does not change a letter's case).
struct Character {
    std::string key;   // lower-cased, canonically composed
    std::string_view original;
    bool isLower = false;
    bool isUpper = false;
};

bool isPlainASCII(std::string_view text) {
    // A carriage return joins a following line feed into one character, so it is
    // left to the full path.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

char32_t firstScalar(std::string_view character) {
    std::size_t index = 0;
    return Platform::UTF8::next(character, index);
}

std::vector<Character> characters(std::string_view text) {
    std::vector<Character> result;
    if (isPlainASCII(text)) {
        result.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            result.push_back({std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c)),
                              text.substr(i, 1), c >= 'a' && c <= 'z', c >= 'A' && c <= 'Z'});
        }
        return result;
    }
    auto original = Platform::Unicode::graphemeClusters(text);
    std::string lowered = Platform::Unicode::lowercased(text);
    auto loweredClusters = Platform::Unicode::graphemeClusters(lowered);
    // Lower-casing the whole text keeps context-dependent mappings (a final sigma);
    // should it ever change the number of characters, each character is lower-cased
    // on its own so that positions still line up with the original spelling.
    bool aligned = loweredClusters.size() == original.size();
    result.reserve(original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        std::string lower = aligned ? std::string(loweredClusters[i]) : Platform::Unicode::lowercased(original[i]);
        char32_t first = firstScalar(original[i]);
        result.push_back({Platform::Unicode::canonicalComposition(lower), original[i],
                          Platform::Unicode::isLowercase(first), Platform::Unicode::isUppercase(first)});
    }
    return result;
}

bool isSeparator(std::string_view character) {
    return character == "-" || character == "_" || character == ":" || character == ".";
}

} // namespace

std::optional<int> FuzzyMatcher::score(std::string_view query, std::string_view candidate) {
    if (query.empty()) return 1;
    if (candidate.empty()) return std::nullopt;
    auto q = characters(query);
    auto c = characters(candidate);
    if (c.size() < q.size()) return std::nullopt;

    long total = 0;
    long streak = 0;
    long previous = -1;
    std::size_t next = 0;
    for (const auto& wanted : q) {
        while (next < c.size() && c[next].key != wanted.key) ++next;
        if (next == c.size()) return std::nullopt;
        const long at = static_cast<long>(next);
        long bonus = 0;
        if (at == 0)
            bonus = 10;
        else if ((c[next - 1].isLower && c[next].isUpper) || isSeparator(c[next - 1].original))
            bonus = 5;
        if (at == previous + 1) {
            streak += 3;
        } else {
            streak = 0;
        }
        long gap = previous >= 0 ? at - previous - 1 : 0;
        total += 1 + bonus + streak - gap;
        previous = at;
        ++next;
    }
    total -= static_cast<long>(c.size() - q.size()) / 3;
    return static_cast<int>(std::max(total, 1L));
}

std::vector<CompletionItem> FuzzyMatcher::rank(std::vector<CompletionItem> items, std::string_view query) {
    if (query.empty()) return items;
    struct Scored {
        int score;
        CompletionItem item;
    };
    std::vector<Scored> scored;
    scored.reserve(items.size());
    for (auto& item : items)
        if (auto value = score(query, item.label)) scored.push_back({*value, std::move(item)});
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    std::vector<CompletionItem> ranked;
    ranked.reserve(scored.size());
    for (auto& entry : scored) ranked.push_back(std::move(entry.item));
    return ranked;
}

} // namespace SchemaEngine
