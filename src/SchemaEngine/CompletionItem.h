#pragma once

#include "Platform/UUID.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SchemaEngine {

// One completion proposal. Each item is made with a fresh random identifier, so two
// items built separately from the same texts are different proposals; only copies of
// one item are equal.
struct CompletionItem {
    enum class Kind { element, attribute, attributeValue, snippet };

    Platform::UUID id = Platform::UUID::random();
    std::string label;                          // shown in the popup and matched by the fuzzy ranking
    Kind kind = Kind::element;
    std::string insertText;                     // inserted when the proposal is accepted
    std::optional<std::string> detail{};        // a short second line, such as a type name or "required"
    std::vector<std::string> requiredAttributes{}; // attributes an inserted element must carry
    std::optional<std::string> documentation{}; // longer text, such as a schema annotation

    friend bool operator==(const CompletionItem&, const CompletionItem&) = default;
};

} // namespace SchemaEngine

template <>
struct std::hash<SchemaEngine::CompletionItem> {
    std::size_t operator()(const SchemaEngine::CompletionItem& item) const noexcept;
};
