#pragma once

#include "SchemaEngine/CompletionItem.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the completion providers share in how they present proposals.
namespace SchemaEngine::CompletionSupport {

// The separator between the parts of a proposal's detail: space, middle dot, space.
inline constexpr std::string_view detailSeparator = " \u00B7 ";

// The present parts joined with the separator; absent when none is present.
std::optional<std::string> joinedDetail(std::initializer_list<std::optional<std::string>> parts);

// An attribute name proposal: accepting it inserts the name, "=" and two quotation marks.
CompletionItem attributeItem(const std::string& name, std::optional<std::string> detail,
                             std::optional<std::string> documentation = std::nullopt);

// One value proposal per text, in order.
std::vector<CompletionItem> valueItems(const std::vector<std::string>& values,
                                       const std::optional<std::string>& detail = std::nullopt);

// Attribute proposals list the required ones first, each group by name in code-point
// order (UTF-8 bytes compare in that order, so upper-case letters come before lower-case).
template <class Declaration, class IsRequired, class NameOf>
void sortRequiredFirst(std::vector<Declaration>& declarations, IsRequired isRequired, NameOf nameOf) {
    std::stable_sort(declarations.begin(), declarations.end(), [&](const Declaration& a, const Declaration& b) {
        bool aRequired = isRequired(a), bRequired = isRequired(b);
        if (aRequired != bRequired) return aRequired;
        return std::string_view(nameOf(a)) < std::string_view(nameOf(b));
    });
}

} // namespace SchemaEngine::CompletionSupport
