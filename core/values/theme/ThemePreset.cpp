/*
 * Builds the fixed table of built-in colour themes and looks entries up by id. Each row lists hex
 * colours for a light and a dark palette, which make() turns into a ColorTheme and wraps with an
 * id, a display name and a colour-blind flag. The table is created on the first call of all() and
 * lives until the program ends, so references into it stay valid. electric() returns such a
 * reference, while preset() hands out a copy.
 */
#include "theme/ThemePreset.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace vesk {

namespace {

std::vector<ThemeColor> colors(std::initializer_list<std::uint32_t> hexes)
{
    std::vector<ThemeColor> out;
    out.reserve(hexes.size());
    for (const auto hex : hexes)
        out.push_back(ThemeColor::fromHex(hex));
    return out;
}

// The accent stays unset in both palettes, so resolving the theme picks the gradient stop with the
// strongest contrast to the background. A row that leaves out the last two arguments gets
// four-level mapping and an accent-coloured meter.
ThemePreset make(const char* id, const char* name, bool colorblindSafe, std::initializer_list<std::uint32_t> light,
    std::uint32_t lightTrend, std::initializer_list<std::uint32_t> dark, std::uint32_t darkTrend,
    ColorMapping mapping = ColorMapping::levels, MeterColoring meter = MeterColoring::accent)
{
    ColorTheme theme {
        .presetID = id,
        .light = {.gradient = colors(light), .accent = std::nullopt, .trend = ThemeColor::fromHex(lightTrend)},
        .dark = ColorTheme::Palette {.gradient = colors(dark),
            .accent = std::nullopt,
            .trend = ThemeColor::fromHex(darkTrend)},
        .mapping = mapping,
        .meter = meter,
    };
    return ThemePreset(id, name, colorblindSafe, std::move(theme));
}

} // namespace

ThemePreset::ThemePreset(std::string id, std::string name, bool isColorblindSafe, ColorTheme theme)
    : id_(std::move(id))
    , name_(std::move(name))
    , isColorblindSafe_(isColorblindSafe)
    , theme_(std::move(theme))
{ }

const std::vector<ThemePreset>& ThemePreset::all()
{
    // Row order matters: electric() takes the first row. Apart from rainbow, which uses the same
    // seven stops twice, light gradients run from pale to dark and dark ones from dark to pale, so
    // the last stop stands out most from the background.
    static const std::vector<ThemePreset> presets {
        make("electric", "Vesk Electric", false, {0x93C5FD, 0x3B82F6, 0x4F46E5, 0x3730A3}, 0xBE185D,
            {0x312E81, 0x4338CA, 0x3B82F6, 0x7DD3FC}, 0xF472B6),
        make("github", "GitHub", false, {0x9BE9A8, 0x40C463, 0x30A14E, 0x216E39}, 0x8A5C00,
            {0x0E4429, 0x006D32, 0x26A641, 0x39D353}, 0xD29922),
        make("vibe-coded", "Vibe Coded", false, {0xC4B5FD, 0xA855F7, 0xD946EF, 0xDB2777}, 0x0369A1,
            {0x4C1D95, 0x7C3AED, 0xC026D3, 0xF472B6}, 0x38BDF8),
        make("rainbow", "Rainbow", false, {0xE5484D, 0xF76B15, 0xFFC53D, 0x46A758, 0x0090FF, 0x3E63DD, 0x8E4EC6},
            0x1C2024, {0xE5484D, 0xF76B15, 0xFFC53D, 0x46A758, 0x0090FF, 0x3E63DD, 0x8E4EC6}, 0xEDEEF0,
            ColorMapping::continuous, MeterColoring::gradient),
        make("sunset", "Sunset", false, {0xFFD166, 0xF4845F, 0xE0457B, 0x9D2B6B}, 0x5B21B6,
            {0x6B2149, 0xC23A6B, 0xF4845F, 0xFFD166}, 0xA78BFA),
        make("ocean", "Ocean", false, {0x99E2E0, 0x2EA8C9, 0x1F6FB5, 0x1B3F8B}, 0x8A5C00,
            {0x0F3B5F, 0x1F6FB5, 0x2EA8C9, 0x7FDBDA}, 0xD29922),
        make("halloween", "Halloween", false, {0xFFEE4A, 0xFFC501, 0xFE9600, 0x631C03}, 0x5B21B6,
            {0x631C03, 0xBD561D, 0xFA7A18, 0xFDDF68}, 0xA78BFA),
        make("mono", "Mono", true, {0xC4C4C4, 0x8E8E8E, 0x5A5A5A, 0x2B2B2B}, 0x8A5C00,
            {0x3A3A3A, 0x6B6B6B, 0xA0A0A0, 0xE0E0E0}, 0xD29922),
        make("viridis", "Viridis", true, {0xFDE725, 0x35B779, 0x31688E, 0x440154}, 0xB4231C,
            {0x440154, 0x31688E, 0x35B779, 0xFDE725}, 0xFF8A65),
        make("cividis", "Cividis", true, {0xFFEA46, 0xA69D75, 0x575C6D, 0x00204D}, 0xB4231C,
            {0x00204D, 0x575C6D, 0xA69D75, 0xFFEA46}, 0xFF8A65),
    };
    return presets;
}

const ThemePreset& ThemePreset::electric()
{
    return all().front();
}

std::optional<ThemePreset> ThemePreset::preset(std::optional<std::string_view> id)
{
    // A missing id and an unknown id both give no preset. The comparison is case-sensitive:
    // "github" is found, "GitHub" is not.
    if (!id)
        return std::nullopt;
    for (const auto& preset : all())
        if (preset.id() == *id)
            return preset;
    return std::nullopt;
}

} // namespace vesk
