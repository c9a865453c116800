#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace XSDComposer {

// The sections of the definitions sidebar. A category's raw value is the section's
// title, which is also how it is found again.
class SidebarCategory {
public:
    enum Kind : std::uint8_t { elements, complexTypes, simpleTypes, groups, attributeGroups, attributes };
    static constexpr std::size_t count = 6;

    constexpr SidebarCategory(Kind kind) : kind_(kind) {}

    // Exactly one of the six titles, case-sensitive.
    static std::optional<SidebarCategory> fromRawValue(std::string_view rawValue);
    // In declaration order.
    static const std::array<SidebarCategory, count>& allCases();

    Kind kind() const { return kind_; }
    std::string_view rawValue() const;

    friend bool operator==(SidebarCategory, SidebarCategory) = default;

private:
    Kind kind_;
};

} // namespace XSDComposer

template <>
struct std::hash<XSDComposer::SidebarCategory> {
    std::size_t operator()(XSDComposer::SidebarCategory category) const noexcept {
        return std::hash<std::string_view>{}(category.rawValue());
    }
};
