#pragma once

#include "SharedUI/Appearance.h"

#include <QColor>

#include <string_view>

namespace SharedUI {

// An sRGB colour with opacity, each component nominally 0 to 1 (nothing clamps).
struct CodableColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // "#RRGGBB" and friends: every "#" at either end is dropped and a hexadecimal
    // number is read from the start; its low 24 bits are the colour, alpha is 1. No
    // short forms: "FFF" is the number 0xFFF. A text without leading digits is black.
    static CodableColor fromHex(std::string_view text);

    QColor qColor() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }

    friend bool operator==(const CodableColor&, const CodableColor&) = default;
};

// A colour that follows the appearance: one value for light, one for dark. It keeps
// the components it was made with.
struct AppearanceColor {
    CodableColor light;
    CodableColor dark;

    const CodableColor& resolve(Appearance appearance) const { return appearance == Appearance::dark ? dark : light; }
    QColor qColor(Appearance appearance) const { return resolve(appearance).qColor(); }

    friend bool operator==(const AppearanceColor&, const AppearanceColor&) = default;
};

} // namespace SharedUI
