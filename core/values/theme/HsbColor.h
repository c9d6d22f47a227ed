#pragma once

#include "theme/ThemeColor.h"

namespace vesk {

// A colour as hue, saturation and brightness (the hexcone model over gamma-encoded sRGB), in double precision. The
// colour editor keeps its own hue beside the colour, so that a hue survives greys and black, which carry none.
struct HsbColor {
    double hue = 0; // a fraction of a turn from red: 0 up to, not including, 1
    double saturation = 0; // 0 to 1
    double brightness = 0; // 0 to 1

    // Greys and black give hue 0; channels outside 0 to 1 are taken as they are.
    static HsbColor of(const ThemeColor& color);
    // The sRGB colour, unclamped. A hue outside 0 up to 1 is taken modulo one turn.
    ThemeColor rgb() const;

    bool operator==(const HsbColor&) const = default;
};

} // namespace vesk
