#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace Platform {

// The units in which positions in one text are counted: UTF-8 bytes (how engine
// text is stored), Unicode scalars (document positions, XPath and DTD indexes) and
// UTF-16 code units (the editor and completion).
enum class TextUnit { byte, scalar, utf16 };

// One position of a text in all three units at once.
struct TextPosition {
    std::size_t byte = 0;
    std::size_t scalar = 0;
    std::size_t utf16 = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The single place where positions change unit; nothing else converts by hand.
//
// Offsets past the end clamp to the end. An offset that falls inside a character
// (a continuation byte, the low half of a surrogate pair) means the start of that
// character. The text must be valid UTF-8.
//
// The static functions walk from the start of the text and suit one conversion on a
// short text. An instance indexes a text once and converts in time proportional to
// the index's stride; it keeps a view, so the text must outlive it and not change.
class TextOffsets {
public:
    explicit TextOffsets(std::string_view text);

    TextPosition position(std::size_t offset, TextUnit unit) const;
    std::size_t convert(std::size_t offset, TextUnit from, TextUnit to) const;
    const TextPosition& end() const { return end_; }

    static TextPosition position(std::string_view text, std::size_t offset, TextUnit unit);
    static std::size_t convert(std::string_view text, std::size_t offset, TextUnit from, TextUnit to);
    static std::size_t scalarCount(std::string_view text);
    static std::size_t utf16Count(std::string_view text);

    // Walks forward from a known position of `text` to the given offset.
    static TextPosition advance(std::string_view text, TextPosition from, std::size_t offset, TextUnit unit);

private:
    std::string_view text_;
    std::vector<TextPosition> checkpoints_;
    TextPosition end_;
};

inline std::size_t component(const TextPosition& p, TextUnit unit) {
    switch (unit) {
    case TextUnit::byte: return p.byte;
    case TextUnit::scalar: return p.scalar;
    case TextUnit::utf16: return p.utf16;
    }
    return p.byte;
}

} // namespace Platform
