/*
 * Pins the built-in presets and the advice given about a theme's legibility. A table fixes the
 * presets' order, names, colours and options, and lookups by id are checked against the same list.
 * The advice tests then run the checker over those presets and over edited copies of the standard
 * theme, comparing whole vectors, so the order of the advice counts as well as its content. A
 * change to a preset's colours can therefore break both its table row and its expected advice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/TestValues.h"
#include "theme/ThemeAdvice.h"
#include "theme/ThemePreset.h"

using namespace vesk;
using vesk::testing::hex;
using vesk::testing::hexes;

namespace vesk {
// GoogleTest finds this overload through the argument's namespace, so it has to stay in vesk.
// Failures then show the message and not the raw bytes of the object.
void PrintTo(const ThemeAdvice& advice, std::ostream* os)
{
    *os << '"' << advice.message() << '"';
}
} // namespace vesk

namespace {

using Advice = std::vector<ThemeAdvice>;

// Builds a theme with no dark palette, so the given gradient is judged in both modes and one call
// can produce advice for light and for dark.
ColorTheme singlePalette(std::vector<ThemeColor> gradient)
{
    ColorTheme theme;
    theme.light = ColorTheme::Palette {std::move(gradient), std::nullopt, hex(0xBE185D)};
    return theme;
}

} // namespace

TEST(ThemePreset, TheTenPresets)
{
    struct Row {
        const char* id;
        const char* name;
        bool colorblindSafe;
        std::vector<std::string> light;
        const char* lightTrend;
        std::vector<std::string> dark;
        const char* darkTrend;
        ColorMapping mapping;
        MeterColoring meter;
    };
    // The rainbow preset uses this one list for both modes; only its trend colour differs.
    const std::vector<std::string> rainbow {
        "#E5484D", "#F76B15", "#FFC53D", "#46A758", "#0090FF", "#3E63DD", "#8E4EC6"};
    const auto levels = ColorMapping::levels;
    const auto accent = MeterColoring::accent;
    // Rows are matched to presets by index, so their order is part of what is checked. A new
    // preset needs a row at the same position.
    const Row rows[] = {
        {"electric", "Vesk Electric", false, {"#93C5FD", "#3B82F6", "#4F46E5", "#3730A3"}, "#BE185D",
            {"#312E81", "#4338CA", "#3B82F6", "#7DD3FC"}, "#F472B6", levels, accent},
        {"github", "GitHub", false, {"#9BE9A8", "#40C463", "#30A14E", "#216E39"}, "#8A5C00",
            {"#0E4429", "#006D32", "#26A641", "#39D353"}, "#D29922", levels, accent},
        {"vibe-coded", "Vibe Coded", false, {"#C4B5FD", "#A855F7", "#D946EF", "#DB2777"}, "#0369A1",
            {"#4C1D95", "#7C3AED", "#C026D3", "#F472B6"}, "#38BDF8", levels, accent},
        {"rainbow", "Rainbow", false, rainbow, "#1C2024", rainbow, "#EDEEF0", ColorMapping::continuous,
            MeterColoring::gradient},
        {"sunset", "Sunset", false, {"#FFD166", "#F4845F", "#E0457B", "#9D2B6B"}, "#5B21B6",
            {"#6B2149", "#C23A6B", "#F4845F", "#FFD166"}, "#A78BFA", levels, accent},
        {"ocean", "Ocean", false, {"#99E2E0", "#2EA8C9", "#1F6FB5", "#1B3F8B"}, "#8A5C00",
            {"#0F3B5F", "#1F6FB5", "#2EA8C9", "#7FDBDA"}, "#D29922", levels, accent},
        {"halloween", "Halloween", false, {"#FFEE4A", "#FFC501", "#FE9600", "#631C03"}, "#5B21B6",
            {"#631C03", "#BD561D", "#FA7A18", "#FDDF68"}, "#A78BFA", levels, accent},
        {"mono", "Mono", true, {"#C4C4C4", "#8E8E8E", "#5A5A5A", "#2B2B2B"}, "#8A5C00",
            {"#3A3A3A", "#6B6B6B", "#A0A0A0", "#E0E0E0"}, "#D29922", levels, accent},
        {"viridis", "Viridis", true, {"#FDE725", "#35B779", "#31688E", "#440154"}, "#B4231C",
            {"#440154", "#31688E", "#35B779", "#FDE725"}, "#FF8A65", levels, accent},
        {"cividis", "Cividis", true, {"#FFEA46", "#A69D75", "#575C6D", "#00204D"}, "#B4231C",
            {"#00204D", "#575C6D", "#A69D75", "#FFEA46"}, "#FF8A65", levels, accent},
    };
    const auto& all = ThemePreset::all();
    // This has to be an ASSERT: with more presets than rows, the loop would read past the end of
    // the array.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& p = all[i];
        const auto& row = rows[i];
        EXPECT_EQ(p.id(), row.id);
        EXPECT_EQ(p.name(), row.name) << row.id;
        EXPECT_EQ(p.isColorblindSafe(), row.colorblindSafe) << row.id;
        const auto& t = p.theme();
        // Each theme carries its own preset's id, which is what ties a stored theme back to the
        // preset it came from.
        EXPECT_EQ(t.presetID, row.id);
        EXPECT_EQ(hexes(t.light.gradient), row.light) << row.id;
        EXPECT_EQ(t.light.trend.hexString(), row.lightTrend) << row.id;
        EXPECT_FALSE(t.light.accent) << row.id;
        // Stops the test before the dereferences below if a preset has no dark palette.
        ASSERT_TRUE(t.dark) << row.id;
        EXPECT_EQ(hexes(t.dark->gradient), row.dark) << row.id;
        EXPECT_EQ(t.dark->trend.hexString(), row.darkTrend) << row.id;
        EXPECT_FALSE(t.dark->accent) << row.id;
        EXPECT_EQ(t.mapping, row.mapping) << row.id;
        EXPECT_EQ(t.meter, row.meter) << row.id;
        // Colours are exactly the hex numbers, so that an unedited theme compares equal to its preset.
        EXPECT_EQ(t.light.gradient.front(), *ThemeColor::fromHexString(row.light.front())) << row.id;
    }
}

TEST(ThemePreset, LookupAndTheDefault)
{
    // Comparing addresses shows that the default is the first element of the list itself and not
    // an equal copy.
    EXPECT_EQ(&ThemePreset::electric(), &ThemePreset::all().front());
    EXPECT_EQ(ThemePreset::electric().theme(), ColorTheme::standard());
    ColorTheme unnamed = ThemePreset::electric().theme();
    unnamed.presetID.reset();
    EXPECT_NE(unnamed, ColorTheme::standard());

    EXPECT_EQ(ThemePreset::preset("electric"), ThemePreset::electric());
    EXPECT_EQ(ThemePreset::preset("cividis"), ThemePreset::all().back());
    EXPECT_EQ(ThemePreset::preset("vibe-coded")->name(), "Vibe Coded");
    // Ids match exactly: other capitals, a leading space, empty text and an absent id all find
    // nothing, and none of them falls back to the default.
    for (std::optional<std::string_view> id :
        {std::optional<std::string_view>("Electric"), std::optional<std::string_view>(""),
            std::optional<std::string_view>(" electric"), std::optional<std::string_view>()})
        EXPECT_FALSE(ThemePreset::preset(id)) << id.value_or("(absent)");
}

TEST(ThemeAdvice, PresetsAsTheyStand)
{
    using A = ThemeAdvice;
    // The flag is false for light mode and true for dark. Viridis and Cividis start with pale
    // yellow on light and deep purple or navy on dark, so their lowest level is faint in both
    // modes.
    const std::vector<std::pair<const char*, Advice>> cases {
        {"electric", {}},
        {"github", {}},
        {"vibe-coded", {A::similarLevels(false), A::unorderedLightness(false)}},
        {"rainbow", {A::unorderedLightness(false), A::unorderedLightness(true)}},
        {"sunset", {}},
        {"ocean", {}},
        {"halloween", {A::faintLowLevel(false)}},
        {"mono", {}},
        {"viridis", {A::faintLowLevel(false), A::faintLowLevel(true)}},
        {"cividis", {A::faintLowLevel(false), A::faintLowLevel(true)}},
    };
    // Keeps the table complete: a preset added without an expectation here fails at once.
    ASSERT_EQ(cases.size(), ThemePreset::all().size());
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(ThemeAdvice::check(ThemePreset::preset(id)->theme()), expected) << id;
}

TEST(ThemeAdvice, EditedThemes)
{
    using A = ThemeAdvice;
    ColorTheme lightOnly = ColorTheme::standard();
    lightOnly.dark.reset();
    // The standard light gradient runs from pale to deep, which earns no advice in light mode.
    // Reused in dark mode it is just as steady but runs the wrong way, so the expected direction
    // depends on the mode.
    EXPECT_EQ(ThemeAdvice::check(lightOnly), Advice {A::unorderedLightness(true)});

    // With one colour for all levels the neighbours look alike, but equal lightness is not also
    // reported as disorder. A single stop is judged the same as two equal ones.
    const Advice flat {A::similarLevels(false), A::similarLevels(true)};
    EXPECT_EQ(ThemeAdvice::check(singlePalette({hex(0x3B82F6)})), flat);
    EXPECT_EQ(ThemeAdvice::check(singlePalette({hex(0x3B82F6), hex(0x3B82F6)})), flat);

    // An empty gradient is judged, not refused, and the two modes get different advice. The
    // expected list also shows the order: light before dark, and within dark similar levels, then
    // lightness, then the faint lowest level.
    EXPECT_EQ(ThemeAdvice::check(singlePalette({})),
        (Advice {
            A::faintLowLevel(false), A::similarLevels(true), A::unorderedLightness(true), A::faintLowLevel(true)}));

    // The mapping does not change the samples; stops beyond the eighth are not judged.
    ColorTheme smooth = ColorTheme::standard();
    smooth.mapping = ColorMapping::continuous;
    EXPECT_EQ(ThemeAdvice::check(smooth), Advice {});
    ColorTheme longGradient = ColorTheme::standard();
    // The eighth stop, #3730A3, is the last that counts. If the two whites after it were sampled,
    // the gradient would turn from deep back to pale and earn advice about its lightness.
    longGradient.light.gradient = {hex(0x93C5FD), hex(0x7FB0FA), hex(0x6B9CF8), hex(0x3B82F6), hex(0x4F46E5),
        hex(0x433BC4), hex(0x3D35B3), hex(0x3730A3), hex(0xFFFFFF), hex(0xFFFFFF)};
    EXPECT_EQ(ThemeAdvice::check(longGradient), Advice {});
}

TEST(ThemeAdvice, Messages)
{
    using A = ThemeAdvice;
    const std::pair<ThemeAdvice, const char*> cases[] = {
        {A::similarLevels(false), "In light mode, some neighboring levels look alike."},
        {A::similarLevels(true), "In dark mode, some neighboring levels look alike."},
        {A::unorderedLightness(false),
            "In light mode, colors don't go steadily lighter or darker, so the grid may be "
            "hard to read without its numbers. Hover a day to see its count."},
        {A::unorderedLightness(true),
            "In dark mode, colors don't go steadily lighter or darker, so the grid may be "
            "hard to read without its numbers. Hover a day to see its count."},
        {A::faintLowLevel(false), "In light mode, the lowest level is hard to see on the background."},
        {A::faintLowLevel(true), "In dark mode, the lowest level is hard to see on the background."},
    };
    for (const auto& [advice, text] : cases)
        EXPECT_EQ(advice.message(), text);
    // Advice is equal only when both its kind and its mode agree, which the vector comparisons
    // above rely on.
    EXPECT_NE(A::faintLowLevel(false), A::faintLowLevel(true));
    EXPECT_NE(A::faintLowLevel(false), A::similarLevels(false));
}
