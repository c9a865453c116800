#include "SchemaEngine/XMLContextDetector.h"

#include "XMLApiKit/XMLName.h"

#include "Platform/TextOffsets.h"
#include "Platform/UTF8.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

// The scan runs over the UTF-8 bytes. Every character it looks for is ASCII, and the
// bytes of any other character are never one of them, so each decision is the one a
// scan over UTF-16 code units would make; only the caret and the prefix start are
// converted. A name's characters beyond ASCII are decoded where a name is read.

namespace SchemaEngine {

namespace {

using Index = std::ptrdiff_t;

// Looked up once per character of every tag name the scan passes, so a table for
// ASCII, the usual case; other characters are decoded and asked about as XML asks.
constexpr auto asciiNameCharacters = [] {
    std::array<bool, 128> table{};
    for (char32_t c = 0; c < 128; ++c) table[c] = XMLApiKit::XMLName::isNameCharacter(c);
    return table;
}();

constexpr bool isASCII(char c) { return static_cast<unsigned char>(c) < 0x80; }

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text), size_(static_cast<Index>(text.size())) {}

    struct OpenElements {
        std::vector<std::string> path;
        std::vector<std::string> siblings;
    };

    struct StartTag {
        std::string name;
        std::vector<std::string> path;
        std::vector<std::string> attributes; // nearest to the caret first
    };

    struct ValueContext {
        StartTag tag;
        std::string attribute;
    };

    char at(Index i) const { return text_[static_cast<std::size_t>(i)]; }
    Index size() const { return size_; }

    // The bytes of the name character that begins at i, or 0 when none begins there.
    Index nameCharacterAt(Index i) const {
        const char c = at(i);
        if (isASCII(c)) return asciiNameCharacters[static_cast<std::size_t>(c)] ? 1 : 0;
        std::size_t next = static_cast<std::size_t>(i);
        const char32_t scalar = Platform::UTF8::next(text_, next);
        return XMLApiKit::XMLName::isNameCharacter(scalar) ? static_cast<Index>(next) - i : 0;
    }

    // Where the name character that ends at i (i included) begins, or -1 when none
    // ends there.
    Index nameCharacterEndingAt(Index i) const {
        if (isASCII(at(i))) return asciiNameCharacters[static_cast<std::size_t>(at(i))] ? i : -1;
        Index start = i;
        while (start > 0 && i - start < 3 && Platform::UTF8::isContinuation(static_cast<unsigned char>(at(start))))
            --start;
        return nameCharacterAt(start) == i - start + 1 ? start : -1;
    }

    // The start of the run of name characters that ends at i, i included; i + 1 when
    // there is none.
    Index nameStartBefore(Index i) const {
        while (i >= 0) {
            Index start = nameCharacterEndingAt(i);
            if (start < 0) break;
            i = start - 1;
        }
        return i + 1;
    }

    // The run of name characters starting at i.
    std::string_view nameAfter(Index i) const {
        Index end = i;
        while (end < size_) {
            Index length = nameCharacterAt(end);
            if (length == 0) break;
            end += length;
        }
        return text_.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(end - i));
    }

    // The run of name characters ending at i, i included; empty when there is none.
    std::string attributeNameBefore(Index i) const {
        Index start = nameStartBefore(i);
        return std::string(text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i + 1 - start)));
    }

    // The offset just after the next `needle` from `from`, or the end of the text.
    Index after(std::string_view needle, Index from) const {
        auto found = text_.find(needle, static_cast<std::size_t>(std::min(from, size_)));
        return found == std::string_view::npos ? size_ : static_cast<Index>(found + needle.size());
    }
    Index after(char needle, Index from) const {
        auto found = text_.find(needle, static_cast<std::size_t>(std::min(from, size_)));
        return found == std::string_view::npos ? size_ : static_cast<Index>(found + 1);
    }

    OpenElements openElements(Index upTo) const {
        const Index limit = std::min(upTo, size_);
        if (limit < 1) return {};
        // Names stay views into the text until the end. The sibling lists of all open
        // levels lie one after another in `siblings`; `levels` holds where each begins
        // (the document level's list first, never removed).
        std::vector<std::string_view> stack;
        std::vector<std::string_view> siblings;
        std::vector<std::size_t> levels{0};
        Index i = 0;
        while (i < limit) {
            auto found = text_.find('<', static_cast<std::size_t>(i));
            if (found == std::string_view::npos || static_cast<Index>(found) >= limit) break;
            i = static_cast<Index>(found);
            if (i + 1 >= limit) break;
            switch (at(i + 1)) {
            case '?':
                i = after('>', i + 1);
                break;
            case '/': {
                auto name = nameAfter(i + 2);
                if (!name.empty()) {
                    auto innermost = std::find(stack.rbegin(), stack.rend(), name);
                    if (innermost != stack.rend()) {
                        std::size_t closed = static_cast<std::size_t>(innermost - stack.rbegin()) + 1;
                        stack.resize(stack.size() - closed);
                        siblings.resize(levels[levels.size() - closed]);
                        levels.resize(levels.size() - closed);
                        siblings.push_back(name);
                    }
                }
                i = after('>', i + 2);
                break;
            }
            case '!':
                if (i + 3 < limit && at(i + 2) == '-' && at(i + 3) == '-')
                    i = after("-->", i + 4);
                else if (cdataStartFits(i, limit) && at(i + 2) == '[' && at(i + 3) == 'C')
                    i = after("]]>", i + 2);
                else
                    i = after('>', i + 1);
                break;
            default: {
                auto name = nameAfter(i + 1);
                if (name.empty()) {
                    i = after('>', i + 1);
                    break;
                }
                auto close = text_.find('>', static_cast<std::size_t>(i + 1));
                Index g = close == std::string_view::npos ? size_ : static_cast<Index>(close);
                if (g >= 1 && at(g - 1) == '/') {
                    siblings.push_back(name);
                } else {
                    stack.push_back(name);
                    levels.push_back(siblings.size());
                }
                i = g + 1;
                break;
            }
            }
        }
        OpenElements result;
        result.path.assign(stack.begin(), stack.end());
        result.siblings.assign(siblings.begin() + static_cast<std::ptrdiff_t>(levels.back()), siblings.end());
        return result;
    }

    std::optional<StartTag> enclosingStartTag(Index i) const {
        if (i < 0) return std::nullopt;
        std::vector<std::string> attributes;
        Index j = i;
        for (; j >= 0; --j) {
            char c = at(j);
            if (c == '=') {
                std::string name = attributeNameBefore(j - 1);
                if (!name.empty()) attributes.push_back(std::move(name));
            } else if (c == '<') {
                break;
            } else if (c == '>') {
                return std::nullopt;
            }
        }
        if (j < 0) return std::nullopt;
        if (j + 1 < size_ && (at(j + 1) == '!' || at(j + 1) == '/' || at(j + 1) == '?')) return std::nullopt;
        auto name = nameAfter(j + 1);
        if (name.empty()) return std::nullopt;
        return StartTag{std::string(name), openElements(j).path, std::move(attributes)};
    }

    std::optional<ValueContext> attributeValueContext(Index quote) const {
        Index k = quote - 1;
        while (k >= 0 && isWhiteSpace(at(k))) --k;
        if (k < 0 || at(k) != '=') return std::nullopt;
        --k;
        while (k >= 0 && isWhiteSpace(at(k))) --k;
        std::string attribute = attributeNameBefore(k);
        if (attribute.empty()) return std::nullopt;
        auto tag = enclosingStartTag(k - static_cast<Index>(attribute.size()));
        if (!tag) return std::nullopt;
        return ValueContext{std::move(*tag), std::move(attribute)};
    }

    // Whether an unclosed comment, declaration or instruction begins before `end`.
    bool isInsideCommentOrDeclaration(Index end) const {
        for (Index x = end; x > 0; --x) {
            if (at(x - 1) == '>') return false;
            if (x >= 4 && text_.substr(static_cast<std::size_t>(x - 4), 4) == "<!--") return true;
            if (x >= 2 && at(x - 2) == '<' && (at(x - 1) == '!' || at(x - 1) == '?')) return true;
        }
        return false;
    }

private:
    // A CDATA start counts only when at least nine code units lie from its "<" up to
    // the limit; closer to the limit the mark is read as any other declaration.
    bool cdataStartFits(Index i, Index limit) const {
        constexpr Index needed = 9;
        auto span = text_.substr(static_cast<std::size_t>(i),
                                 static_cast<std::size_t>(std::min(limit - i, needed * 4)));
        return static_cast<Index>(Platform::TextOffsets::utf16Count(span)) >= needed;
    }

    std::string_view text_;
    Index size_;
};

} // namespace

XMLEditingContext XMLContextDetector::detectContext(std::string_view text, std::int64_t utf16Offset) {
    if (utf16Offset < 1 || text.empty()) return {};
    const auto caret = Platform::TextOffsets::position(text, static_cast<std::size_t>(utf16Offset),
                                                       Platform::TextUnit::utf16);
    const Scanner scanner(text);
    const Index end = static_cast<Index>(caret.byte);
    // An offset inside a character stands for the character's start, and one beyond
    // the end for the end.
    const std::int64_t caretOffset =
        caret.byte >= text.size() ? static_cast<std::int64_t>(caret.utf16) : utf16Offset;

    const Index p = scanner.nameStartBefore(end - 1) - 1;
    std::string prefix(text.substr(static_cast<std::size_t>(p + 1), static_cast<std::size_t>(end - p - 1)));
    const std::int64_t prefixStart =
        prefix.empty() ? caretOffset
                       : static_cast<std::int64_t>(caret.utf16) -
                             static_cast<std::int64_t>(Platform::TextOffsets::utf16Count(prefix));

    using Location = XMLEditingContext::Location;
    auto make = [&](Location location, std::vector<std::string> path, std::vector<std::string> attributes,
                    std::vector<std::string> siblings) {
        return XMLEditingContext{std::move(location), std::move(path), std::move(attributes), std::move(siblings),
                                 prefix, prefixStart};
    };
    auto textContent = [&] {
        auto open = scanner.openElements(end);
        return make(Location::textContent(), std::move(open.path), {}, std::move(open.siblings));
    };
    auto attributeName = [&](Scanner::StartTag tag) {
        return make(Location::attributeName(std::move(tag.name)), std::move(tag.path), std::move(tag.attributes), {});
    };

    if (p < 0) return textContent();
    const char c = scanner.at(p);
    if (c == '<') {
        auto open = scanner.openElements(p);
        return make(Location::elementName(), std::move(open.path), {}, std::move(open.siblings));
    }
    if (c == '/' && p >= 1 && scanner.at(p - 1) == '<') return make(Location::closeTag(), scanner.openElements(p - 1).path, {}, {});
    if (c == '>') return textContent();
    if (isWhiteSpace(c) || c == '/') {
        if (auto tag = scanner.enclosingStartTag(p)) return attributeName(std::move(*tag));
    } else if (c == '"' || c == '\'') {
        if (auto value = scanner.attributeValueContext(p))
            return make(Location::attributeValue(std::move(value->tag.name), std::move(value->attribute)),
                        std::move(value->tag.path), std::move(value->tag.attributes), {});
    } else if (c == '=') {
        if (auto tag = scanner.enclosingStartTag(p))
            return make(Location::attributeValue(std::move(tag->name), scanner.attributeNameBefore(p - 1)),
                        std::move(tag->path), std::move(tag->attributes), {});
    }
    if (scanner.isInsideCommentOrDeclaration(end)) return XMLEditingContext{Location::noCompletion(), {}, {}, {}, {}, prefixStart};
    if (auto tag = scanner.enclosingStartTag(p)) return attributeName(std::move(*tag));
    return textContent();
}

} // namespace SchemaEngine
