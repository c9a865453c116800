/*
 * Tests colours and syntax colour schemes: hex parsing into colours, the preset schemes, and the
 * lookup of themes and roles by name. It also covers choosing the light or dark variant of a role,
 * equality, and the JSON round trip through user defaults. Loading falls back to the default
 * preset when nothing usable is stored and logs an error only when stored data fails to decode.
 * Saving logs an error and stores nothing when a colour cannot be encoded. The logger passed to
 * save and load is a collector, so each test can check exactly which messages were produced.
 */
#include "SharedUI/SyntaxColorScheme.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace SharedUI;

namespace {
// Builds a colour from 8-bit channels scaled to 0–1 and fully opaque; for example, rgb(0x11, 0x66,
// 0x44) has red 17/255, green 102/255 and blue 68/255.
CodableColor rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1.0}; }

struct LogCollector {
    std::vector<Platform::LogRecord> records;
    // Each record the logger emits is appended to records, so tests can count and inspect the
    // messages.
    Platform::Logger logger{"com.tarvik.XMLVimbo.SharedUI", "SyntaxColorScheme",
                            [this](const Platform::LogRecord& r) { records.push_back(r); }};
};
} // namespace

TEST(CodableColor, ReadsHexadecimalTexts) {
    struct Case {
        const char* text;
        CodableColor expected;
    };
    const Case cases[] = {
        {"#116644", rgb(0x11, 0x66, 0x44)},
        {"116644", rgb(0x11, 0x66, 0x44)},
        {"##116644#", rgb(0x11, 0x66, 0x44)},
        {"#aabbcc", rgb(0xAA, 0xBB, 0xCC)},
        {"FFF", rgb(0, 0x0F, 0xFF)},          // no short form: the number 0xFFF
        {"#AABBCCDD", rgb(0xBB, 0xCC, 0xDD)}, // the first two digits fall outside 24 bits
        {"#", rgb(0, 0, 0)},
        {"", rgb(0, 0, 0)},
        {"zz11", rgb(0, 0, 0)},
        {"#12#34", rgb(0, 0, 0x12)}, // a "#" in the middle ends the number
    };
    // The '#' signs around the digits are skipped and the digits are read as one number whose low
    // 24 bits give red, green and blue. For example, "FFF" is 0x000FFF, so red is 0, green 0x0F
    // and blue 0xFF. Text with no leading hex digit gives black.
    for (const auto& c : cases) EXPECT_EQ(CodableColor::fromHex(c.text), c.expected) << c.text;
}

TEST(SyntaxColorScheme, PresetsFollowTheirTable) {
    const auto& xcode = SyntaxColorScheme::xcode();
    EXPECT_EQ(xcode.elementLight, rgb(0x11, 0x66, 0x44));
    EXPECT_EQ(xcode.doctypeDark, rgb(0xFF, 0x7A, 0xB2));
    EXPECT_EQ(xcode.themeName, "Xcode");
    // Asking for the custom theme's preset gives the default preset.
    EXPECT_EQ(SyntaxColorScheme::preset(SyntaxColorTheme::custom), xcode);
    EXPECT_EQ(SyntaxColorScheme::oneDark().attributeNameDark, rgb(0xD1, 0x9A, 0x66));

    // The two Solarized presets differ only in the text and comment roles.
    auto light = SyntaxColorScheme::solarizedLight(), dark = SyntaxColorScheme::solarizedDark();
    for (auto role : allSyntaxColorRoles) {
        bool differs = !(light.color(role) == dark.color(role));
        EXPECT_EQ(differs, role == SyntaxColorRole::text || role == SyntaxColorRole::comment) << rawValue(role);
    }
    for (auto theme : allSyntaxColorThemes) {
        if (theme == SyntaxColorTheme::custom) continue;
        // Every named preset stores its theme's raw name, and that name maps back to the same
        // theme.
        EXPECT_EQ(SyntaxColorScheme::preset(theme).themeName, std::string(rawValue(theme)));
        EXPECT_EQ(syntaxColorTheme(SyntaxColorScheme::preset(theme).themeName), theme);
    }
}

TEST(SyntaxColorScheme, ThemesAndRolesByExactName) {
    EXPECT_EQ(syntaxColorTheme(std::optional<std::string>("Monokai")), SyntaxColorTheme::monokai);
    // The optional overload matches exact, case-sensitive names and gives custom for any other or
    // absent name; the string_view overload gives nothing for an unknown name instead.
    EXPECT_EQ(syntaxColorTheme(std::optional<std::string>("monokai")), SyntaxColorTheme::custom);
    EXPECT_EQ(syntaxColorTheme(std::optional<std::string>()), SyntaxColorTheme::custom);
    EXPECT_EQ(syntaxColorTheme(std::optional<std::string>("Custom")), SyntaxColorTheme::custom);
    EXPECT_EQ(syntaxColorTheme(std::string_view("solarized light")), std::nullopt);
    EXPECT_EQ(syntaxColorRole("processingInstruction"), SyntaxColorRole::processingInstruction);
    EXPECT_EQ(syntaxColorRole("Element"), std::nullopt);
}

TEST(SyntaxColorScheme, AppearanceChoosesTheLightOrDarkColour) {
    auto element = SyntaxColorScheme::xcode().color(SyntaxColorRole::element);
    EXPECT_EQ(element.qColor(Appearance::light).name(), "#116644");
    EXPECT_EQ(element.qColor(Appearance::dark).name(), "#41c7b9");

    QPalette darkPalette;
    darkPalette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QPalette lightPalette;
    lightPalette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    // The appearance is judged from the palette's window colour: a dark grey window reads as dark,
    // a light grey one as light.
    EXPECT_EQ(appearanceOf(darkPalette), Appearance::dark);
    EXPECT_EQ(appearanceOf(lightPalette), Appearance::light);

    // The pair is a copy: changing the scheme afterwards does not reach it.
    auto scheme = SyntaxColorScheme::xcode();
    auto before = scheme.color(SyntaxColorRole::text);
    scheme.textLight = rgb(1, 2, 3);
    EXPECT_EQ(before.light, rgb(0, 0, 0));
}

TEST(SyntaxColorScheme, EqualityComparesColoursAndName) {
    auto named = SyntaxColorScheme::xcode();
    auto unnamed = named;
    unnamed.themeName.reset();
    // The theme name takes part in equality, so the same colours with and without a name are
    // unequal.
    EXPECT_FALSE(named == unnamed);
    auto other = unnamed;
    EXPECT_TRUE(unnamed == other);
    // This changes the scheme's own light cdata colour, and alpha counts too: a half-transparent
    // colour makes the schemes unequal.
    other.light(SyntaxColorRole::cdata).alpha = 0.5;
    EXPECT_FALSE(unnamed == other);
}

TEST(SyntaxColorScheme, SaveThenLoadGivesAnEqualScheme) {
    auto defaults = Platform::UserDefaults::inMemory();
    LogCollector log;
    for (auto scheme : {SyntaxColorScheme::monokai(), [] {
             auto s = SyntaxColorScheme::oneDark();
             s.themeName.reset();
             s.commentDark = {0.1, 0.2, 0.3, 0.4};
             return s;
         }()}) {
        // Each scheme is saved and loaded back through the in-memory defaults, the second one
        // without a name and with a non-opaque dark comment colour.
        scheme.saveToDefaults(*defaults, log.logger);
        EXPECT_EQ(SyntaxColorScheme::loadFromDefaults(*defaults, log.logger), scheme);
    }
    // The last one had no name: the stored JSON has no "themeName" key at all.
    auto stored = nlohmann::json::parse(defaults->data("syntaxColorScheme")->bytes);
    EXPECT_FALSE(stored.contains("themeName"));
    // Sixteen keys remain once the name is left out, and the alpha is written as given.
    EXPECT_EQ(stored.size(), 16u);
    EXPECT_DOUBLE_EQ(stored["commentDark"]["alpha"].get<double>(), 0.4);
    EXPECT_TRUE(log.records.empty());
}

TEST(SyntaxColorScheme, LoadingFallsBackToTheXcodePreset) {
    auto defaults = Platform::UserDefaults::inMemory();
    LogCollector log;
    // When nothing is stored, the default preset is returned.
    EXPECT_EQ(SyntaxColorScheme::loadFromDefaults(*defaults, log.logger), SyntaxColorScheme::xcode());
    defaults->set("syntaxColorScheme", "text is not data");
    EXPECT_EQ(SyntaxColorScheme::loadFromDefaults(*defaults, log.logger), SyntaxColorScheme::xcode());
    EXPECT_TRUE(log.records.empty()); // nothing stored, or not data: silent

    auto json = nlohmann::json::parse(SyntaxColorScheme::monokai().toJSON());
    json.erase("doctypeDark");
    defaults->set("syntaxColorScheme", Platform::DefaultsData{json.dump()});
    // A missing colour key fails decoding, so the default preset is returned and one error is
    // logged with the fixed prefix and the missing key's name.
    EXPECT_EQ(SyntaxColorScheme::loadFromDefaults(*defaults, log.logger), SyntaxColorScheme::xcode());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, Platform::LogLevel::error);
    EXPECT_EQ(log.records[0].message.rfind("Failed to decode syntax color scheme from UserDefaults: ", 0), 0u);
    EXPECT_NE(log.records[0].message.find("doctypeDark"), std::string::npos);
    EXPECT_TRUE(defaults->data("syntaxColorScheme")); // the bad data stays

    // Without only "themeName": the stored colours, unnamed. Unknown keys are ignored.
    json = nlohmann::json::parse(SyntaxColorScheme::monokai().toJSON());
    json.erase("themeName");
    json["extra"] = 1;
    defaults->set("syntaxColorScheme", Platform::DefaultsData{json.dump()});
    auto expected = SyntaxColorScheme::monokai();
    expected.themeName.reset();
    // Only the theme name may be absent; it decodes as no name while the colours are kept.
    EXPECT_EQ(SyntaxColorScheme::loadFromDefaults(*defaults, log.logger), expected);
}

TEST(SyntaxColorScheme, MalformedColoursAreDecodingErrors) {
    auto base = nlohmann::json::parse(SyntaxColorScheme::xcode().toJSON());
    // Each variant breaks one rule of the format: a colour without alpha, a component given as a
    // string, and a top-level array instead of an object. All three, and text that is not complete
    // JSON, throw runtime_error.
    auto withoutAlpha = base;
    withoutAlpha["textLight"].erase("alpha");
    auto textComponent = base;
    textComponent["textLight"]["red"] = "1";
    for (const auto& json : {withoutAlpha, textComponent, nlohmann::json::array()})
        EXPECT_THROW(SyntaxColorScheme::fromJSON(json.dump()), std::runtime_error) << json.dump();
    EXPECT_THROW(SyntaxColorScheme::fromJSON("{"), std::runtime_error);
}

TEST(SyntaxColorScheme, AColourThatCannotBeWrittenIsLoggedAndNothingIsStored) {
    auto defaults = Platform::UserDefaults::inMemory();
    LogCollector log;
    SyntaxColorScheme::monokai().saveToDefaults(*defaults, log.logger);
    auto broken = SyntaxColorScheme::xcode();
    broken.textDark.red = std::numeric_limits<double>::quiet_NaN();
    // A NaN component makes encoding fail, so the error is logged with its own prefix and the
    // earlier stored scheme is left in place, and loading still yields it.
    broken.saveToDefaults(*defaults, log.logger);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message.rfind("Failed to encode syntax color scheme for UserDefaults: ", 0), 0u);
    EXPECT_EQ(SyntaxColorScheme::loadFromDefaults(*defaults, log.logger), SyntaxColorScheme::monokai());
}
