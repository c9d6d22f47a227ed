/*
 * Turns a stored palette into the colours views draw with, and maps counts, levels and meter ticks
 * onto its gradient. The Appearance constructor first brings the gradient to a drawable number of
 * stops, then derives the accent and the readable variants from it. Apart from an accent-coloured
 * meter, the lookups reduce their input to a position from 0 to 1 and pass it to color(), which
 * interpolates through colorAlong().
 */
#include "theme/VeskTheme.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vesk {

namespace {

constexpr std::size_t kMaxStops = static_cast<std::size_t>(ColorTheme::maxColors);

// A stored palette may hold any number of stops; drawing needs 2 to 8.
std::vector<ThemeColor> normalised(const std::vector<ThemeColor>& gradient, const ThemeColor& background)
{
    if (gradient.empty())
        return {background, ThemeColor::black};
    // A single stop is doubled because colorAlong() needs a pair of neighbours to work with.
    if (gradient.size() == 1)
        return {gradient.front(), gradient.front()};
    if (gradient.size() > kMaxStops)
        return {gradient.begin(), gradient.begin() + static_cast<std::ptrdiff_t>(kMaxStops)};
    return gradient;
}

// Needs at least one stop. On equal contrast the earlier stop wins, since only a strictly greater
// value replaces it.
ThemeColor strongestStop(const std::vector<ThemeColor>& gradient, const ThemeColor& background)
{
    ThemeColor best = gradient.front();
    double bestContrast = best.contrast(background);
    for (std::size_t i = 1; i < gradient.size(); ++i) {
        const double contrast = gradient[i].contrast(background);
        if (contrast > bestContrast) {
            best = gradient[i];
            bestContrast = contrast;
        }
    }
    return best;
}

ThemeColor colorAlong(const std::vector<ThemeColor>& stops, double at)
{
    const double x = !(at > 0) ? 0 : (at > 1 ? 1 : at); // NaN counts as 0
    const std::size_t n = stops.size();
    // With four stops and a position of 0.5, p is 1.5, so i is 1 and f is 0.5: halfway between the
    // second and third stops.
    const double p = static_cast<double>(n - 1) * x;
    // At position 1, p is the index of the last stop; the cap keeps i + 1 in range and makes f 1,
    // which returns that stop. With fewer than two stops n - 2 would wrap around, hence the check
    // in color().
    const std::size_t i = std::min(n - 2, static_cast<std::size_t>(p));
    const double f = p - static_cast<double>(i);
    if (f <= 0)
        return stops[i];
    if (f >= 1)
        return stops[i + 1];
    return stops[i].mixed(stops[i + 1], f);
}

} // namespace

// Members are initialised in the order the struct declares them: accent reads the finished
// gradient and accentText the finished accent. Use the parameter background_ here, because the
// member background is set later than these.
VeskTheme::Appearance::Appearance(
    const ColorTheme::Palette& palette, const ThemeColor& background_, ColorMapping mapping_, MeterColoring meter_)
    : gradient(normalised(palette.gradient, background_))
    , accent(palette.accent ? *palette.accent : strongestStop(gradient, background_))
    , accentText(accent.readable(background_, 4.5))
    , trend(palette.trend.readable(background_, 3))
    , warning(background_.luminance() < 0.2 ? ThemeColor::fromHex(0xD29922) : ThemeColor::fromHex(0x8A5C00))
    , background(background_)
    , mapping(mapping_)
    , meter(meter_)
{ }

ThemeColor VeskTheme::Appearance::color(double at) const
{
    // Only a caller that replaced the gradient can leave fewer than two stops; treat them as resolution would.
    if (gradient.size() < 2)
        return colorAlong(normalised(gradient, background), at);
    return colorAlong(gradient, at);
}

ThemeColor VeskTheme::Appearance::fill(std::int64_t level) const
{
    // Levels outside 1 to 4 take the nearest end. Level 3 becomes position 2/3, the third of four
    // stops.
    const std::int64_t l = std::clamp<std::int64_t>(level, 1, 4);
    return color(static_cast<double>(l - 1) / 3);
}

std::optional<ThemeColor> VeskTheme::Appearance::fill(std::int64_t count, std::int64_t busiest) const
{
    if (count <= 0 || busiest <= 0)
        return std::nullopt;
    switch (mapping) {
    case ColorMapping::levels:
        return fill(static_cast<std::int64_t>(VeskTheme::level(count, busiest)));
    case ColorMapping::continuous:
        // A busiest day of 1 would divide by zero below, so it takes the last stop.
        if (busiest < 2)
            return color(1);
        // A count of 1 sits on the first stop and the busiest on the last: 6 against 11 gives
        // 5/10, the middle. Larger counts are capped.
        return color(static_cast<double>(std::min(count, busiest) - 1) / static_cast<double>(busiest - 1));
    }
    return std::nullopt;
}

ThemeColor VeskTheme::Appearance::meterFill(std::int64_t tick, std::int64_t of) const
{
    if (meter == MeterColoring::accent)
        return accent;
    // A meter of one segment takes the last stop, which also avoids dividing by zero. Of five
    // segments, tick 2 lands at 0.5.
    if (of < 2)
        return color(1);
    return color(static_cast<double>(tick) / static_cast<double>(of - 1));
}

bool VeskTheme::Appearance::numberIsLight(std::int64_t level) const
{
    if (level <= 0)
        return false;
    return color(static_cast<double>(std::min<std::int64_t>(level, 4) - 1) / 3).prefersLightText();
}

const VeskTheme& VeskTheme::standard()
{
    static const VeskTheme theme = ColorTheme::standard().resolved();
    return theme;
}

// Quarters of the maximum, rounded up: against 10, counts 1 and 2 are level 1, 3 to 5 level 2, 6
// and 7 level 3, and 8 or more level 4.
int VeskTheme::level(std::int64_t count, std::int64_t max)
{
    if (count <= 0 || max <= 0)
        return 0;
    // Clamped while still a double: the ratio of two large counts may not fit an integer.
    const double k = std::ceil((static_cast<double>(count) / static_cast<double>(max)) * 4);
    return static_cast<int>(std::clamp(k, 1.0, 4.0));
}

} // namespace vesk
