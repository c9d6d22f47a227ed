#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "theme/ColorMapping.h"
#include "theme/ColorTheme.h"
#include "theme/MeterColoring.h"
#include "theme/ThemeColor.h"

namespace vesk {

// A ColorTheme resolved into what views draw with, for light and for dark appearance. Computed, never stored.
struct VeskTheme {
    struct Appearance {
        std::vector<ThemeColor> gradient; // 2 to 8 stops after resolution
        ThemeColor accent;
        ThemeColor accentText; // the accent readable as text on the background (contrast 4.5)
        ThemeColor trend; // readable on the background (contrast 3)
        ThemeColor warning;
        ThemeColor background;
        ColorMapping mapping = ColorMapping::levels;
        MeterColoring meter = MeterColoring::accent;

        Appearance() = default;
        // Resolves one palette against a background.
        Appearance(const ColorTheme::Palette& palette, const ThemeColor& background, ColorMapping mapping,
            MeterColoring meter);

        // The colour at a position from 0 (first stop) to 1 (last stop), mixed in OKLab between stops.
        ThemeColor color(double at) const;
        // The colour of level 1 to 4.
        ThemeColor fill(std::int64_t level) const;
        // The fill of a day's count against the busiest day drawn with it; none draws the cell empty.
        std::optional<ThemeColor> fill(std::int64_t count, std::int64_t busiest) const;
        // The colour of segment `tick` (from 0) of a meter of `of` segments.
        ThemeColor meterFill(std::int64_t tick, std::int64_t of) const;
        // Whether a number printed on that level's colour should be white.
        bool numberIsLight(std::int64_t level) const;

        bool operator==(const Appearance&) const = default;
    };

    Appearance light;
    Appearance dark;

    static const ThemeColor lightBackground;
    static const ThemeColor darkBackground;
    static const VeskTheme& standard();

    // The level 0 to 4 of a count against the largest count in view.
    static int level(std::int64_t count, std::int64_t max);

    const Appearance& appearance(bool isDark) const { return isDark ? dark : light; }

    bool operator==(const VeskTheme&) const = default;
};

inline constexpr ThemeColor VeskTheme::lightBackground {245.0 / 255, 245.0 / 255, 245.0 / 255};
inline constexpr ThemeColor VeskTheme::darkBackground {30.0 / 255, 30.0 / 255, 30.0 / 255};

} // namespace vesk
