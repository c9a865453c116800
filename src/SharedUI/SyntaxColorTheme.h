#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace SharedUI {

// The colour presets offered to the user, and `custom` for a scheme set colour by colour.
enum class SyntaxColorTheme { xcode, solarizedLight, solarizedDark, monokai, oneDark, custom };

inline constexpr std::array<SyntaxColorTheme, 6> allSyntaxColorThemes{
    SyntaxColorTheme::xcode,   SyntaxColorTheme::solarizedLight, SyntaxColorTheme::solarizedDark,
    SyntaxColorTheme::monokai, SyntaxColorTheme::oneDark,        SyntaxColorTheme::custom};

constexpr std::string_view rawValue(SyntaxColorTheme theme) {
    switch (theme) {
    case SyntaxColorTheme::xcode: return "Xcode";
    case SyntaxColorTheme::solarizedLight: return "Solarized Light";
    case SyntaxColorTheme::solarizedDark: return "Solarized Dark";
    case SyntaxColorTheme::monokai: return "Monokai";
    case SyntaxColorTheme::oneDark: return "One Dark";
    case SyntaxColorTheme::custom: return "Custom";
    }
    return "";
}

// The case whose raw value is exactly `raw`.
inline std::optional<SyntaxColorTheme> syntaxColorTheme(std::string_view raw) {
    for (auto theme : allSyntaxColorThemes)
        if (rawValue(theme) == raw) return theme;
    return std::nullopt;
}

// The theme a scheme's name designates; `custom` for no name or an unknown one.
inline SyntaxColorTheme syntaxColorTheme(const std::optional<std::string>& themeName) {
    if (!themeName) return SyntaxColorTheme::custom;
    return syntaxColorTheme(std::string_view(*themeName)).value_or(SyntaxColorTheme::custom);
}

} // namespace SharedUI
