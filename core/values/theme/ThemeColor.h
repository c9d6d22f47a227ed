#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/Json.h"

namespace vesk {

// One sRGB colour with gamma-encoded channels, nominally 0 to 1. Nothing clamps the channels when a colour is
// made or decoded; only the hex text and the way back from OKLab clamp.
struct ThemeColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    static const ThemeColor white;
    static const ThemeColor black;

    // 0xRRGGBB; the top eight bits are ignored.
    static ThemeColor fromHex(std::uint32_t hex);
    // "#RRGGBB" or "RRGGBB" with spaces or tabs around it; any other text gives no colour.
    static std::optional<ThemeColor> fromHexString(std::string_view hexString);
    // "#RRGGBB" in upper case.
    std::string hexString() const;

    // WCAG relative luminance: 0 for black, 1 for white.
    double luminance() const;
    // WCAG contrast ratio, 1 to 21 for in-range colours; symmetric.
    double contrast(const ThemeColor& with) const;
    // Whether white text reads at least as well on this colour as black text.
    bool prefersLightText() const;
    // OKLab lightness L.
    double lightness() const;
    // The colour a fraction of the way to `with`, mixed in OKLab.
    ThemeColor mixed(const ThemeColor& with, double by) const;
    // This colour moved towards white or black as little as needed to reach `ratio` on `on`.
    ThemeColor readable(const ThemeColor& on, double ratio) const;

    static ThemeColor fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const ThemeColor&) const = default;
};

inline constexpr ThemeColor ThemeColor::white {1, 1, 1};
inline constexpr ThemeColor ThemeColor::black {0, 0, 0};

} // namespace vesk

template <>
struct std::hash<vesk::ThemeColor> {
    std::size_t operator()(const vesk::ThemeColor& c) const noexcept
    {
        std::size_t h = std::hash<double> {}(c.red);
        h = h * 31 + std::hash<double> {}(c.green);
        return h * 31 + std::hash<double> {}(c.blue);
    }
};
