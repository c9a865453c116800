/*
 * Keeps, for each syntax role, a light and a dark colour, and gives the fixed presets, per-role
 * access and a JSON form. One table, `roleFields`, pairs each role with member pointers to its two
 * fields and their JSON keys. Preset building, role lookup, encoding and decoding all walk or
 * index that table, so its order must match both the role enum and the sixteen-entry preset lists.
 * The defaults helpers wrap `toJSON` and `fromJSON`. They log any failure instead of throwing:
 * saving then writes nothing, and loading falls back to `xcode()`.
 */
#include "SharedUI/SyntaxColorScheme.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <stdexcept>

namespace SharedUI {

namespace {

using nlohmann::json;
using Field = CodableColor SyntaxColorScheme::*;

// One role's two member pointers, used as `scheme.*light`, and the JSON keys its colours are
// stored under.
struct RoleFields {
    Field light;
    Field dark;
    const char* lightKey;
    const char* darkKey;
};

// In the order of the roles, which is also the order of the fields.
constexpr std::array<RoleFields, 8> roleFields{{
    {&SyntaxColorScheme::elementLight, &SyntaxColorScheme::elementDark, "elementLight", "elementDark"},
    {&SyntaxColorScheme::attributeNameLight, &SyntaxColorScheme::attributeNameDark, "attributeNameLight",
     "attributeNameDark"},
    {&SyntaxColorScheme::attributeValueLight, &SyntaxColorScheme::attributeValueDark, "attributeValueLight",
     "attributeValueDark"},
    {&SyntaxColorScheme::textLight, &SyntaxColorScheme::textDark, "textLight", "textDark"},
    {&SyntaxColorScheme::commentLight, &SyntaxColorScheme::commentDark, "commentLight", "commentDark"},
    {&SyntaxColorScheme::cdataLight, &SyntaxColorScheme::cdataDark, "cdataLight", "cdataDark"},
    {&SyntaxColorScheme::processingInstructionLight, &SyntaxColorScheme::processingInstructionDark,
     "processingInstructionLight", "processingInstructionDark"},
    {&SyntaxColorScheme::doctypeLight, &SyntaxColorScheme::doctypeDark, "doctypeLight", "doctypeDark"},
}};

// Indexes the table by the role's underlying value, so each role's value must be its position in
// `roleFields`, from 0 to 7.
const RoleFields& fieldsOf(SyntaxColorRole role) { return roleFields[static_cast<std::size_t>(role)]; }

// Sixteen hexadecimal texts in field order, then the preset's name.
SyntaxColorScheme makePreset(const std::array<const char*, 16>& hex, SyntaxColorTheme theme) {
    // A preset starts from a default-constructed scheme, and the loop then overwrites every colour
    // field.
    SyntaxColorScheme scheme;
    for (std::size_t i = 0; i < roleFields.size(); ++i) {
        // Role i takes `hex[2*i]` as light and `hex[2*i+1]` as dark; for example, i = 3 (text)
        // reads entries 6 and 7.
        scheme.*roleFields[i].light = CodableColor::fromHex(hex[2 * i]);
        scheme.*roleFields[i].dark = CodableColor::fromHex(hex[2 * i + 1]);
    }
    // Storing the theme's raw value lets `syntaxColorTheme(themeName)` map the preset back to the
    // same theme.
    scheme.themeName = std::string(rawValue(theme));
    return scheme;
}

json encodeColor(const CodableColor& color) {
    // JSON has no NaN or infinity, and nlohmann writes them as null, which `decodeColor` would
    // reject. Throwing here stops such a scheme from being stored at all.
    for (double component : {color.red, color.green, color.blue, color.alpha})
        if (!std::isfinite(component)) throw std::runtime_error("a colour component is not a finite number");
    return {{"red", color.red}, {"green", color.green}, {"blue", color.blue}, {"alpha", color.alpha}};
}

// Every error message names the key. Extra members in the object are ignored, and integer
// components are accepted and converted to double.
CodableColor decodeColor(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error(std::string("No value for key \"") + key + "\"");
    if (!it->is_object()) throw std::runtime_error(std::string("\"") + key + "\" is not an object");
    auto component = [&](const char* name) {
        auto c = it->find(name);
        if (c == it->end() || !c->is_number())
            throw std::runtime_error(std::string("\"") + key + "\" has no number for \"" + name + "\"");
        return c->get<double>();
    };
    // Arguments in a braced list are evaluated left to right, so when several components are
    // missing, the error names the first of red, green, blue, alpha.
    return CodableColor{component("red"), component("green"), component("blue"), component("alpha")};
}

} // namespace

const SyntaxColorScheme& SyntaxColorScheme::xcode() {
    // A function-local static is built once, on first call, with initialisation that is safe
    // across threads; the returned reference stays valid for the rest of the program.
    static const auto scheme = makePreset({"#116644", "#41C7B9", "#3F3285", "#CC99FF", "#C41A16", "#FC6A5D", "#000000",
                                           "#FFFFFF", "#5D6C79", "#7F8C98", "#C41A16", "#FC6A5D", "#3F3285", "#CC99FF",
                                           "#AA0D91", "#FF7AB2"},
                                          SyntaxColorTheme::xcode);
    return scheme;
}

const SyntaxColorScheme& SyntaxColorScheme::solarizedLight() {
    static const auto scheme = makePreset({"#268BD2", "#268BD2", "#B58900", "#B58900", "#2AA198", "#2AA198", "#657B83",
                                           "#839496", "#93A1A1", "#586E75", "#CB4B16", "#CB4B16", "#6C71C4", "#6C71C4",
                                           "#D33682", "#D33682"},
                                          SyntaxColorTheme::solarizedLight);
    return scheme;
}

const SyntaxColorScheme& SyntaxColorScheme::solarizedDark() {
    static const auto scheme = makePreset({"#268BD2", "#268BD2", "#B58900", "#B58900", "#2AA198", "#2AA198", "#839496",
                                           "#93A1A1", "#586E75", "#657B83", "#CB4B16", "#CB4B16", "#6C71C4", "#6C71C4",
                                           "#D33682", "#D33682"},
                                          SyntaxColorTheme::solarizedDark);
    return scheme;
}

const SyntaxColorScheme& SyntaxColorScheme::monokai() {
    static const auto scheme = makePreset({"#F92672", "#F92672", "#A6E22E", "#A6E22E", "#E6DB74", "#E6DB74", "#F8F8F2",
                                           "#F8F8F2", "#75715E", "#75715E", "#E6DB74", "#E6DB74", "#AE81FF", "#AE81FF",
                                           "#66D9EF", "#66D9EF"},
                                          SyntaxColorTheme::monokai);
    return scheme;
}

const SyntaxColorScheme& SyntaxColorScheme::oneDark() {
    static const auto scheme = makePreset({"#E06C75", "#E06C75", "#D19A66", "#D19A66", "#98C379", "#98C379", "#ABB2BF",
                                           "#ABB2BF", "#5C6370", "#5C6370", "#98C379", "#98C379", "#C678DD", "#C678DD",
                                           "#61AFEF", "#61AFEF"},
                                          SyntaxColorTheme::oneDark);
    return scheme;
}

const SyntaxColorScheme& SyntaxColorScheme::preset(SyntaxColorTheme theme) {
    switch (theme) {
    case SyntaxColorTheme::solarizedLight: return solarizedLight();
    case SyntaxColorTheme::solarizedDark: return solarizedDark();
    case SyntaxColorTheme::monokai: return monokai();
    case SyntaxColorTheme::oneDark: return oneDark();
    // `custom` has no preset of its own, and any value not listed also ends up at `xcode()`.
    case SyntaxColorTheme::xcode:
    case SyntaxColorTheme::custom: break;
    }
    return xcode();
}

AppearanceColor SyntaxColorScheme::color(SyntaxColorRole role) const {
    const auto& fields = fieldsOf(role);
    // Both colours are copied into the pair.
    return AppearanceColor{this->*fields.light, this->*fields.dark};
}

// These return references into this scheme; writing through them leaves `themeName` as it is.
CodableColor& SyntaxColorScheme::light(SyntaxColorRole role) { return this->*fieldsOf(role).light; }
CodableColor& SyntaxColorScheme::dark(SyntaxColorRole role) { return this->*fieldsOf(role).dark; }

std::string SyntaxColorScheme::toJSON() const {
    json object = json::object();
    for (const auto& fields : roleFields) {
        // nlohmann's default object keeps its keys sorted, so the dumped text lists keys
        // alphabetically, not in table order.
        object[fields.lightKey] = encodeColor(this->*fields.light);
        object[fields.darkKey] = encodeColor(this->*fields.dark);
    }
    // A missing name writes no key, so decoding the text gives `nullopt` back.
    if (themeName) object["themeName"] = *themeName;
    return object.dump();
}

SyntaxColorScheme SyntaxColorScheme::fromJSON(std::string_view text) {
    json object;
    try {
        object = json::parse(text);
    } catch (const json::exception& error) {
        // Parse errors become `std::runtime_error`, so callers catch one exception type for every
        // decoding failure.
        throw std::runtime_error(std::string("The data is not valid JSON: ") + error.what());
    }
    if (!object.is_object()) throw std::runtime_error("The data is not a JSON object");
    SyntaxColorScheme scheme;
    for (const auto& fields : roleFields) {
        scheme.*fields.light = decodeColor(object, fields.lightKey);
        scheme.*fields.dark = decodeColor(object, fields.darkKey);
    }
    // Without the key the name stays `nullopt`. An explicit null is rejected, because it is not a
    // string.
    if (auto name = object.find("themeName"); name != object.end()) {
        if (!name->is_string()) throw std::runtime_error("\"themeName\" is not text");
        scheme.themeName = name->get<std::string>();
    }
    return scheme;
}

const Platform::Logger& SyntaxColorScheme::logger() {
    static const Platform::Logger log("com.tarvik.XMLVimbo.SharedUI", "SyntaxColorScheme");
    return log;
}

void SyntaxColorScheme::saveToDefaults(Platform::UserDefaults& defaults, const Platform::Logger& log) const {
    std::string encoded;
    try {
        // `toJSON` throws when any component is not finite.
        encoded = toJSON();
    } catch (const std::exception& error) {
        log.error(std::string("Failed to encode syntax color scheme for UserDefaults: ") + error.what());
        return;
    }
    // This is reached only after encoding succeeded, so a failed save never overwrites the stored
    // value.
    defaults.set(defaultsKey, Platform::DefaultsData{std::move(encoded)});
}

SyntaxColorScheme SyntaxColorScheme::loadFromDefaults(Platform::UserDefaults& defaults, const Platform::Logger& log) {
    auto stored = defaults.data(defaultsKey);
    // Nothing stored gives a copy of the `xcode()` preset.
    if (!stored) return xcode();
    try {
        return fromJSON(stored->bytes);
    } catch (const std::exception& error) {
        log.error(std::string("Failed to decode syntax color scheme from UserDefaults: ") + error.what());
        return xcode();
    }
}

} // namespace SharedUI
