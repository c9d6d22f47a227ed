#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/Json.h"
#include "theme/ColorMapping.h"
#include "theme/MeterColoring.h"
#include "theme/ThemeColor.h"

namespace vesk {

struct VeskTheme;

// The colour theme as the user stores it: a palette for light appearance, optionally another for dark.
struct ColorTheme {
    // One appearance's colours.
    struct Palette {
        // Stops from the lowest level to the highest. The editor keeps minColors to maxColors of them; a stored
        // palette may hold any number, and resolution copes with that.
        std::vector<ThemeColor> gradient;
        std::optional<ThemeColor> accent; // absent: chosen automatically when resolved
        ThemeColor trend;

        static Palette fromJson(const Json& j);
        Json toJson() const;

        bool operator==(const Palette&) const = default;
    };

    std::optional<std::string> presetID; // the preset the theme was taken from; not checked
    Palette light;
    std::optional<Palette> dark; // absent: the light palette serves both appearances
    ColorMapping mapping = ColorMapping::levels;
    MeterColoring meter = MeterColoring::accent;

    static constexpr int minColors = 2;
    static constexpr int maxColors = 8;

    // The default theme: the first preset's.
    static const ColorTheme& standard();

    const Palette& palette(bool isDark) const { return isDark && dark ? *dark : light; }
    VeskTheme resolved() const;

    // Every key may be missing or null: "presetID" and "dark" are then absent, the others come from standard().
    static ColorTheme fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const ColorTheme&) const = default;
};

} // namespace vesk
