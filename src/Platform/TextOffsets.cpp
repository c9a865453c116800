#include "Platform/TextOffsets.h"

#include "Platform/UTF8.h"

#include <algorithm>

namespace Platform {

namespace {
constexpr std::size_t checkpointStride = 2048; // bytes between two index entries
}

TextPosition TextOffsets::advance(std::string_view text, TextPosition at, std::size_t offset, TextUnit unit) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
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
    std::size_t count = 0;
    for (char c : text) count += !UTF8::isContinuation(static_cast<unsigned char>(c));
    return count;
}

std::size_t TextOffsets::utf16Count(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        count += !UTF8::isContinuation(b) + (b >= 0xF0);
    }
    return count;
}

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
