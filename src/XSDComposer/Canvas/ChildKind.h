#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace XSDComposer {

// A kind of child the composer can add under a diagram node: a local declaration,
// a compositor, a wildcard, or a reference to a group or attribute group. The raw
// value is the case's name; the display name is what the add button and the undo
// step say after "Add ".
class ChildKind {
public:
    enum Kind : std::uint8_t { element, attribute, sequence, choice, all, any, groupRef, attributeGroupRef, anyAttribute };
    static constexpr std::size_t count = 9;

    constexpr ChildKind(Kind kind) : kind_(kind) {}

    // Exactly one of the raw values, case-sensitive.
    static std::optional<ChildKind> fromRawValue(std::string_view rawValue);
    // In declaration order.
    static const std::array<ChildKind, count>& allCases();

    Kind kind() const { return kind_; }
    std::string_view rawValue() const;
    std::string_view displayName() const;
    // The theme's node symbol: the group and attribute-group symbols for the references.
    std::string_view symbolName() const;

    friend bool operator==(ChildKind, ChildKind) = default;

private:
    Kind kind_;
};

} // namespace XSDComposer

template <>
struct std::hash<XSDComposer::ChildKind> {
    std::size_t operator()(XSDComposer::ChildKind kind) const noexcept { return kind.kind(); }
};
