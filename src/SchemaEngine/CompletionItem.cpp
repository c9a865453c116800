/*
 * Hashes a completion item by mixing every field into one seed, starting from the identifier, so
 * items equal under the defaulted operator== always hash alike.
 */
#include "SchemaEngine/CompletionItem.h"

namespace {

// Each step mixes the seed's shifted bits into the new value, so the field order matters: the same
// texts in label and insertText swapped give a different seed.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

// An absent text hashes apart from every present one, the empty text included.
void combine(std::size_t& seed, const std::optional<std::string>& text) {
    combine(seed, text.has_value());
    if (text) combine(seed, std::hash<std::string>{}(*text));
}

} // namespace

std::size_t std::hash<SchemaEngine::CompletionItem>::operator()(const SchemaEngine::CompletionItem& item) const noexcept {
    std::size_t seed = std::hash<Platform::UUID>{}(item.id);
    combine(seed, std::hash<std::string>{}(item.label));
    combine(seed, static_cast<std::size_t>(item.kind));
    combine(seed, std::hash<std::string>{}(item.insertText));
    combine(seed, item.detail);
    // The count goes in before the names, so the list's length is hashed along with its contents.
    combine(seed, item.requiredAttributes.size());
    for (const auto& name : item.requiredAttributes) combine(seed, std::hash<std::string>{}(name));
    combine(seed, item.documentation);
    return seed;
}
