/*
 * Converts between RGB and hue, saturation and brightness by splitting the hue circle into six
 * sectors, each led by its largest channel.
 */
#include "theme/HsbColor.h"

#include <algorithm>
#include <cmath>

namespace vesk {

HsbColor HsbColor::of(const ThemeColor& color)
{
    const double r = color.red;
    const double g = color.green;
    const double b = color.blue;
    const double max = std::max({r, g, b});
    const double delta = max - std::min({r, g, b});
    HsbColor hsb;
    hsb.brightness = max;
    hsb.saturation = max > 0 ? delta / max : 0;
    if (!(delta > 0))
        return hsb;
    // The largest channel sets the base sector and the other two the position around it: (0, 0.5,
    // 1) gives 4 - 0.5 = 3.5 sixths.
    double sixths;
    if (max == r)
        sixths = (g - b) / delta;
    else if (max == g)
        sixths = 2 + (b - r) / delta;
    else
        sixths = 4 + (r - g) / delta;
    double hue = sixths / 6;
    if (hue < 0)
        hue += 1;
    // A tiny negative sixth rounds up to exactly one turn.
    hsb.hue = hue >= 1 ? 0 : hue;
    return hsb;
}

ThemeColor HsbColor::rgb() const
{
    const double turn = hue - std::floor(hue);
    // For a tiny negative hue the subtraction can round to exactly 1, which has to wrap to red.
    const double sixths = (turn >= 1 ? 0 : turn) * 6;
    const double sector = std::floor(sixths);
    const double f = sixths - sector;
    const double v = brightness;
    const double p = v * (1 - saturation);
    const double q = v * (1 - saturation * f);
    const double t = v * (1 - saturation * (1 - f));
    // 3.5 sixths at full saturation and brightness is sector 3 with f = 0.5, giving back (0, 0.5,
    // 1).
    switch (static_cast<int>(sector)) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

} // namespace vesk
