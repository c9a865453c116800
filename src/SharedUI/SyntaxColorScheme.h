#pragma once

#include "SharedUI/CodableColor.h"
#include "SharedUI/SyntaxColorRole.h"
#include "SharedUI/SyntaxColorTheme.h"

#include "Platform/Logger.h"
#include "Platform/UserDefaults.h"

#include <optional>
#include <string>

namespace SharedUI {

// The user's colours for XML source text: a light and a dark colour per role, and the
// name of the preset they came from (none once a single colour was changed).
struct SyntaxColorScheme {
    CodableColor elementLight, elementDark;
    CodableColor attributeNameLight, attributeNameDark;
    CodableColor attributeValueLight, attributeValueDark;
    CodableColor textLight, textDark;
    CodableColor commentLight, commentDark;
    CodableColor cdataLight, cdataDark;
    CodableColor processingInstructionLight, processingInstructionDark;
    CodableColor doctypeLight, doctypeDark;
    std::optional<std::string> themeName;

    static inline const std::string defaultsKey = "syntaxColorScheme";

    static const SyntaxColorScheme& xcode();
    static const SyntaxColorScheme& solarizedLight();
    static const SyntaxColorScheme& solarizedDark();
    static const SyntaxColorScheme& monokai();
    static const SyntaxColorScheme& oneDark();
    // The preset of a theme; `custom` has none and gives the Xcode preset.
    static const SyntaxColorScheme& preset(SyntaxColorTheme theme);

    // The role's colour pair, as it is now; later changes of the scheme do not reach it.
    AppearanceColor color(SyntaxColorRole role) const;
    CodableColor& light(SyntaxColorRole role);
    CodableColor& dark(SyntaxColorRole role);

    // The stored form: a JSON object with the sixteen colours and, only when the
    // scheme has a name, "themeName". Decoding throws std::runtime_error.
    std::string toJSON() const;
    static SyntaxColorScheme fromJSON(std::string_view json);

    // Stores the scheme under "syntaxColorScheme" as data holding the JSON; a failure
    // is only logged and leaves the stored value as it was.
    void saveToDefaults(Platform::UserDefaults& defaults = Platform::UserDefaults::standard(),
                        const Platform::Logger& log = logger()) const;
    // The stored scheme, or the Xcode preset when nothing (or no data) is stored or the
    // stored data does not decode; a decoding failure is logged.
    static SyntaxColorScheme loadFromDefaults(Platform::UserDefaults& defaults = Platform::UserDefaults::standard(),
                                              const Platform::Logger& log = logger());
    static const Platform::Logger& logger();

    friend bool operator==(const SyntaxColorScheme&, const SyntaxColorScheme&) = default;
};

} // namespace SharedUI
