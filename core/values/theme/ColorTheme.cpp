/*
 * Converts colour themes and their palettes to and from JSON, and resolves a stored theme into a
 * light and a dark appearance. Optional values stay absent through a round trip instead of being
 * filled in, so a later resolution can still choose them.
 */
#include "theme/ColorTheme.h"

#include "theme/ThemePreset.h"
#include "theme/VeskTheme.h"

namespace vesk {

ColorTheme::Palette ColorTheme::Palette::fromJson(const Json& j)
{
    json::requireObject(j);
    Palette palette;
    palette.gradient = json::required<std::vector<ThemeColor>>(j, "gradient");
    palette.accent = json::optional<ThemeColor>(j, "accent");
    palette.trend = json::required<ThemeColor>(j, "trend");
    return palette;
}

Json ColorTheme::Palette::toJson() const
{
    Json j = Json::object();
    json::put(j, "gradient", gradient);
    json::putOptional(j, "accent", accent);
    json::put(j, "trend", trend);
    return j;
}

const ColorTheme& ColorTheme::standard()
{
    return ThemePreset::electric().theme();
}

VeskTheme ColorTheme::resolved() const
{
    // Without a dark palette, palette(true) gives the light one, so the same colours are then
    // resolved against the dark background.
    return {VeskTheme::Appearance(light, VeskTheme::lightBackground, mapping, meter),
        VeskTheme::Appearance(palette(true), VeskTheme::darkBackground, mapping, meter)};
}

ColorTheme ColorTheme::fromJson(const Json& j)
{
    json::requireObject(j);
    const ColorTheme& fallback = standard();
    ColorTheme theme;
    theme.presetID = json::optional<std::string>(j, "presetID");
    // The fallback works on whole keys: a missing "light" takes the entire standard palette, while
    // a palette that is present must bring its own gradient and trend.
    theme.light = json::valueOr<Palette>(j, "light", fallback.light);
    theme.dark = json::optional<Palette>(j, "dark");
    theme.mapping = json::valueOr<ColorMapping>(j, "mapping", fallback.mapping);
    theme.meter = json::valueOr<MeterColoring>(j, "meter", fallback.meter);
    return theme;
}

Json ColorTheme::toJson() const
{
    Json j = Json::object();
    json::putOptional(j, "presetID", presetID);
    json::put(j, "light", light);
    json::putOptional(j, "dark", dark);
    json::put(j, "mapping", mapping);
    json::put(j, "meter", meter);
    return j;
}

} // namespace vesk
