/*
 * Helpers shared by the completion provider tests. context builds a request with only kind, parent
 * and prefix set, and ask passes it to a provider together with an empty second argument. labels,
 * details and joined turn results and expected detail parts into plain values that tests compare
 * directly.
 */
#pragma once

#include "SchemaEngine/CompletionContext.h"
#include "SchemaEngine/CompletionItem.h"
#include "SchemaEngine/CompletionProvider.h"

#include <optional>
#include <string>
#include <vector>

namespace CompletionTest {

using Labels = std::vector<std::string>;

inline Labels labels(const std::vector<SchemaEngine::CompletionItem>& items) {
    Labels result;
    for (const auto& item : items) result.push_back(item.label);
    return result;
}

inline std::vector<std::optional<std::string>> details(const std::vector<SchemaEngine::CompletionItem>& items) {
    std::vector<std::optional<std::string>> result;
    for (const auto& item : items) result.push_back(item.detail);
    return result;
}

// A request with only what a provider is asked about filled in.
inline SchemaEngine::CompletionContext context(SchemaEngine::CompletionContext::Kind kind,
                                               std::optional<std::string> parent = std::nullopt,
                                               std::string prefix = {}) {
    // Aggregate initialisation is positional, so these slots must follow CompletionContext's
    // member order. Every slot except kind, parent and prefix is left empty.
    return {std::move(kind), std::move(parent), {}, std::move(prefix), {}, {}, {}, {}};
}

inline std::vector<SchemaEngine::CompletionItem> ask(const SchemaEngine::CompletionProvider& provider,
                                                     const SchemaEngine::CompletionContext& request) {
    return provider.completions(request, {});
}

// The middle-dot separator of proposal details.
inline std::string joined(std::initializer_list<std::string> parts) {
    std::string result;
    // The separator goes only between parts, so joined({"a"}) is just "a", and joined({"required",
    // "ID"}) is "required", the separator, then "ID".
    for (const auto& part : parts) result += (result.empty() ? "" : " \u00B7 ") + part;
    return result;
}

} // namespace CompletionTest
