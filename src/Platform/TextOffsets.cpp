#include "Platform/TextOffsets.h"

#include "Platform/UTF8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Platform {

namespace {
constexpr std::size_t checkpointStride = 2048; // bytes between two index entries
constexpr std::uint64_t highBits = 0x8080808080808080ULL;

// A block of whole words of text: how many characters start in it and how many of
// those take four bytes (two UTF-16 units).
struct BlockCounts {
    std::size_t scalars;
    std::size_t astral;
};

// Per byte lane, counts the bytes that continue a character and those that lead a
// four-byte one, then sums the lanes with a multiplication (a portable build has no
// population-count instruction). A lane holds at most `Words`, far below 256.
template <std::size_t Words>
BlockCounts countBlock(const unsigned char* bytes) {
    std::uint64_t words[Words];
    std::memcpy(words, bytes, sizeof words);
    std::uint64_t any = 0;
    for (auto word : words) any |= word;
    if (!(any & highBits)) return {8 * Words, 0}; // ASCII, by far the most common block
    std::uint64_t continuation = 0, fourByteLead = 0;
    for (auto word : words) {
        continuation += (word & highBits & ~(word << 1)) >> 7;
        fourByteLead += (word & (word << 1) & (word << 2) & (word << 3) & highBits) >> 7;
    }
    auto sum = [](std::uint64_t lanes) { return static_cast<std::size_t>((lanes * 0x0101010101010101ULL) >> 56); };
    return {8 * Words - sum(continuation), sum(fourByteLead)};
}

// Moves over whole blocks while the offset lies beyond them. The position may end
// up inside a character whose lead byte was counted.
template <std::size_t Words>
TextPosition skipBlocks(const unsigned char* data, std::size_t size, TextPosition at, std::size_t offset,
                        TextUnit unit) {
    constexpr std::size_t bytes = 8 * Words;
    // Counted in locals: the text's bytes may alias anything, so a position held by
    // reference would be reloaded from memory on every block.
    const std::size_t limit = offset - std::min(offset, component(at, unit));
    std::size_t advanced = 0, byte = at.byte, scalars = 0, astral = 0;
    while (size - byte >= bytes) {
        BlockCounts counts = countBlock<Words>(data + byte);
        std::size_t units = unit == TextUnit::byte     ? bytes
                            : unit == TextUnit::scalar ? counts.scalars
                                                       : counts.scalars + counts.astral;
        if (advanced + units > limit) break;
        advanced += units;
        byte += bytes;
        scalars += counts.scalars;
        astral += counts.astral;
    }
    return {byte, at.scalar + scalars, at.utf16 + scalars + astral};
}
} // namespace

TextPosition TextOffsets::advance(std::string_view text, TextPosition at, std::size_t offset, TextUnit unit) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    // Whole blocks first, counting characters by their lead bytes, so that positions
    // deep in large documents are found at memory speed; then single words; then
    // characters. A block may end inside a character: the walk then steps back to
    // that character's start.
    const std::size_t from = at.byte;
    at = skipBlocks<4>(data, text.size(), at, offset, unit);
    at = skipBlocks<1>(data, text.size(), at, offset, unit);
    if (at.byte > from && at.byte < text.size() && UTF8::isContinuation(data[at.byte])) {
        while (at.byte > from && UTF8::isContinuation(data[at.byte])) --at.byte;
        at.scalar -= 1;
        at.utf16 -= UTF8::sequenceLength(data[at.byte]) == 4 ? 2 : 1;
    }
    while (at.byte < text.size()) {
        if (component(at, unit) >= offset) break;
        unsigned char lead = data[at.byte];
        std::size_t length = UTF8::sequenceLength(lead);
        std::size_t units = length == 4 ? 2 : 1;
        std::size_t step = unit == TextUnit::byte ? length : unit == TextUnit::utf16 ? units : 1;
        // An offset inside this character stands for its start.
        if (component(at, unit) + step > offset) break;
        at.byte += length;
        at.scalar += 1;
        at.utf16 += units;
    }
    return at;
}

TextPosition TextOffsets::position(std::string_view text, std::size_t offset, TextUnit unit) {
    return advance(text, TextPosition{}, offset, unit);
}

std::size_t TextOffsets::convert(std::string_view text, std::size_t offset, TextUnit from, TextUnit to) {
    return component(position(text, offset, from), to);
}

std::size_t TextOffsets::scalarCount(std::string_view text) {
    return position(text, text.size(), TextUnit::byte).scalar;
}

std::size_t TextOffsets::utf16Count(std::string_view text) { return position(text, text.size(), TextUnit::byte).utf16; }

TextOffsets::TextOffsets(std::string_view text) : text_(text) {
    checkpoints_.reserve(text.size() / checkpointStride + 1);
    TextPosition at;
    checkpoints_.push_back(at);
    std::size_t nextCheckpoint = checkpointStride;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    while (at.byte < text.size()) {
        std::size_t length = UTF8::sequenceLength(data[at.byte]);
        at.byte += length;
        at.scalar += 1;
        at.utf16 += length == 4 ? 2 : 1;
        if (at.byte >= nextCheckpoint && at.byte < text.size()) {
            checkpoints_.push_back(at);
            nextCheckpoint = at.byte + checkpointStride;
        }
    }
    end_ = at;
}

TextPosition TextOffsets::position(std::size_t offset, TextUnit unit) const {
    if (offset >= component(end_, unit)) return end_;
    auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                               [unit](std::size_t value, const TextPosition& p) { return value < component(p, unit); });
    --it; // the first checkpoint is at 0, so one at or before the offset exists
    return advance(text_, *it, offset, unit);
}

std::size_t TextOffsets::convert(std::size_t offset, TextUnit from, TextUnit to) const {
    return component(position(offset, from), to);
}

} // namespace Platform
