#pragma once

#include "XSDComposer/Model/SidebarCategory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace XSDComposer {

// Which XML Schema component a diagram node shows. The raw value is the local name of
// the schema element the kind stands for; view-state keys, undo action names and the
// sidebar rely on the raw values and display names staying as they are.
class SchemaNodeKind {
public:
    enum Kind : std::uint8_t {
        element, complexType, simpleType, sequence, choice, all, group, attributeGroup, attribute, any, anyAttribute,
    };
    static constexpr std::size_t count = 11;

    constexpr SchemaNodeKind(Kind kind) : kind_(kind) {}

    // Exactly one of the raw values, case-sensitive: "Element" names no kind.
    static std::optional<SchemaNodeKind> fromRawValue(std::string_view rawValue);
    // In declaration order.
    static const std::array<SchemaNodeKind, count>& allCases();

    Kind kind() const { return kind_; }
    std::string_view rawValue() const;
    // The identity of a kind in lists of kinds: its raw value.
    std::string_view id() const { return rawValue(); }
    // Capitalised words, except that compositors and wildcards show their raw value.
    std::string_view displayName() const;
    // The theme's node symbol for the kind.
    std::string_view iconName() const;
    // The sidebar section of a kind that can be a global definition; none for the
    // compositors and wildcards.
    std::optional<SidebarCategory> sidebarCategory() const;
    // sequence, choice and all: drawn smaller, as capsules.
    bool isCompositor() const { return kind_ == sequence || kind_ == choice || kind_ == all; }

    friend bool operator==(SchemaNodeKind, SchemaNodeKind) = default;

private:
    Kind kind_;
};

} // namespace XSDComposer

template <>
struct std::hash<XSDComposer::SchemaNodeKind> {
    std::size_t operator()(XSDComposer::SchemaNodeKind kind) const noexcept {
        return std::hash<std::string_view>{}(kind.rawValue());
    }
};
