#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace App {

// The small enumerations of the application model. Each case has a text raw value,
// which is how window state and the sheets store it; a text that names no case reads
// as none.

// The console page of a tab.
enum class ConsoleTab { diagnostics, xpath, transform };
// What a tab shows.
enum class ViewMode { source, composer, html };
// The navigator's page.
enum class NavigatorTab { project, openFiles };
// What a new project starts from.
enum class NewProjectTemplate { standard, sample, empty };

template <typename E> struct RawValues;

template <> struct RawValues<ConsoleTab> {
    static constexpr std::array<std::pair<ConsoleTab, std::string_view>, 3> cases{{
        {ConsoleTab::diagnostics, "Diagnostics"},
        {ConsoleTab::xpath, "XPath"},
        {ConsoleTab::transform, "Transform"},
    }};
};
template <> struct RawValues<ViewMode> {
    static constexpr std::array<std::pair<ViewMode, std::string_view>, 3> cases{{
        {ViewMode::source, "source"},
        {ViewMode::composer, "composer"},
        {ViewMode::html, "html"},
    }};
};
template <> struct RawValues<NavigatorTab> {
    static constexpr std::array<std::pair<NavigatorTab, std::string_view>, 2> cases{{
        {NavigatorTab::project, "Project"},
        {NavigatorTab::openFiles, "Open Files"},
    }};
};
template <> struct RawValues<NewProjectTemplate> {
    static constexpr std::array<std::pair<NewProjectTemplate, std::string_view>, 3> cases{{
        {NewProjectTemplate::standard, "Standard"},
        {NewProjectTemplate::sample, "Sample"},
        {NewProjectTemplate::empty, "Empty"},
    }};
};

template <typename E> constexpr std::string_view rawValue(E value) {
    for (const auto& [kind, text] : RawValues<E>::cases)
        if (kind == value) return text;
    return {};
}

// Exact and case-sensitive.
template <typename E> constexpr std::optional<E> fromRawValue(std::string_view text) {
    for (const auto& [kind, raw] : RawValues<E>::cases)
        if (raw == text) return kind;
    return std::nullopt;
}

// In declaration order.
template <typename E> constexpr auto allCases() {
    std::array<E, RawValues<E>::cases.size()> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = RawValues<E>::cases[i].first;
    return all;
}

} // namespace App
