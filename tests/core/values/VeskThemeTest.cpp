/*
 * Checks how a ColorTheme is resolved into a light and a dark VeskTheme::Appearance, and how an
 * appearance then picks its colours. Resolution normalises the gradient, chooses an accent when
 * none is set, and adjusts the accent text and trend colours to the background; color, fill,
 * meterFill and numberIsLight work on the result. Tests start from the standard theme or from a
 * palette resolved on one background. Comparing hex text ignores differences below one 8-bit step,
 * whereas comparing colours directly does not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/TestValues.h"
#include "theme/ColorTheme.h"
#include "theme/VeskTheme.h"

using namespace vesk;
using vesk::testing::hex;
using vesk::testing::hexes;

namespace {

std::vector<ThemeColor> colors(std::initializer_list<std::uint32_t> values)
{
    std::vector<ThemeColor> out;
    for (auto v : values)
        out.push_back(hex(v));
    return out;
}

// Leaves the accent unset, so that resolution has to choose it from the gradient. The trend colour
// is fixed because these tests vary other things.
VeskTheme::Appearance resolvedOnLight(std::vector<ThemeColor> gradient, ColorMapping mapping = ColorMapping::levels,
    MeterColoring meter = MeterColoring::accent)
{
    return VeskTheme::Appearance(ColorTheme::Palette {std::move(gradient), std::nullopt, hex(0xBE185D)},
        VeskTheme::lightBackground, mapping, meter);
}

} // namespace

TEST(VeskTheme, Backgrounds)
{
    EXPECT_EQ(VeskTheme::lightBackground, hex(0xF5F5F5));
    EXPECT_EQ(VeskTheme::darkBackground, hex(0x1E1E1E));
}

TEST(VeskTheme, StandardAppearances)
{
    const VeskTheme& standard = VeskTheme::standard();
    EXPECT_EQ(standard, ColorTheme::standard().resolved());

    struct Expected {
        bool isDark;
        std::vector<std::string> gradient;
        const char* accent;
        const char* accentText;
        const char* trend;
        const char* warning;
        const char* background;
    };
    // In both appearances the accent is the last stop. The dark gradient runs from dark to light,
    // so its end is the stop that stands out most from the dark background.
    const Expected cases[] = {
        {false, {"#93C5FD", "#3B82F6", "#4F46E5", "#3730A3"}, "#3730A3", "#3730A3", "#BE185D", "#8A5C00", "#F5F5F5"},
        {true, {"#312E81", "#4338CA", "#3B82F6", "#7DD3FC"}, "#7DD3FC", "#7DD3FC", "#F472B6", "#D29922", "#1E1E1E"},
    };
    for (const auto& c : cases) {
        const auto& a = standard.appearance(c.isDark);
        EXPECT_EQ(hexes(a.gradient), c.gradient) << c.isDark;
        EXPECT_EQ(a.accent.hexString(), c.accent) << c.isDark;
        EXPECT_EQ(a.accentText.hexString(), c.accentText) << c.isDark;
        EXPECT_EQ(a.trend.hexString(), c.trend) << c.isDark;
        EXPECT_EQ(a.warning.hexString(), c.warning) << c.isDark;
        EXPECT_EQ(a.background.hexString(), c.background) << c.isDark;
        EXPECT_EQ(a.mapping, ColorMapping::levels);
        EXPECT_EQ(a.meter, MeterColoring::accent);
    }
    // Already readable colours come back bit for bit.
    EXPECT_EQ(standard.light.accentText, hex(0x3730A3));
    EXPECT_EQ(standard.light.trend, hex(0xBE185D));
    // At a contrast of 9.1 the accent is readable as text already, which is why accentText equals
    // it.
    EXPECT_NEAR(hex(0x3730A3).contrast(VeskTheme::lightBackground), 9.1, 0.05);
}

TEST(VeskTheme, WithoutDarkPaletteTheLightOneServesBoth)
{
    // This is a copy, so dropping the dark palette leaves the shared standard theme untouched.
    ColorTheme theme = ColorTheme::standard();
    theme.dark.reset();
    const VeskTheme resolved = theme.resolved();
    EXPECT_EQ(resolved.dark.gradient, theme.light.gradient);
    // The accent is chosen anew for each background: on the dark one the first and lightest stop
    // of the light gradient stands out most.
    EXPECT_EQ(resolved.dark.accent.hexString(), "#93C5FD");
    // The trend colour reaches only 2.8 on the dark background, so it is lightened until its
    // contrast is at least 3.
    EXPECT_NEAR(hex(0xBE185D).contrast(VeskTheme::darkBackground), 2.8, 0.05);
    EXPECT_EQ(resolved.dark.trend.hexString(), "#C22963");
    EXPECT_GE(resolved.dark.trend.contrast(VeskTheme::darkBackground), 3.0);
    EXPECT_EQ(resolved.light, ColorTheme::standard().resolved().light);
}

TEST(VeskTheme, GradientIsNormalisedAndAccentChosen)
{
    // An empty gradient becomes a run from the background to black, and black, the stronger of the
    // two, becomes the accent.
    const auto empty = resolvedOnLight({});
    EXPECT_EQ(empty.gradient, (std::vector {VeskTheme::lightBackground, ThemeColor::black}));
    EXPECT_EQ(empty.accent, ThemeColor::black);

    // A single stop is doubled, so there are two stops to mix between.
    const auto one = resolvedOnLight({hex(0x3B82F6)});
    EXPECT_EQ(one.gradient, colors({0x3B82F6, 0x3B82F6}));
    // Between the stops the colour is mixed with itself through OKLab, which lands on the same 8-bit colour.
    for (double at : {0.0, 0.3, 0.5, 1.0})
        EXPECT_EQ(one.color(at).hexString(), "#3B82F6") << at;

    // Ten greys from #101010 to #A0A0A0; no channel exceeds one byte, so nothing carries into the
    // next. Only the first eight stops are kept.
    std::vector<ThemeColor> ten;
    for (std::uint32_t i = 0; i < 10; ++i)
        ten.push_back(hex(0x101010 * (i + 1)));
    EXPECT_EQ(resolvedOnLight(ten).gradient, std::vector(ten.begin(), ten.begin() + 8));

    // Equally strong stops: the earliest wins; a set accent is kept as it is.
    const auto tie = resolvedOnLight(colors({0x93C5FD, 0x112233, 0x112233}));
    EXPECT_EQ(tie.accent, hex(0x112233));
    // A set accent stays as given even when it is weak on the background; only accentText is
    // darkened for reading.
    const ColorTheme::Palette withAccent {colors({0x93C5FD, 0x3730A3}), hex(0xFFC53D), hex(0xBE185D)};
    const VeskTheme::Appearance set(
        withAccent, VeskTheme::lightBackground, ColorMapping::levels, MeterColoring::accent);
    EXPECT_EQ(set.accent, hex(0xFFC53D));
    EXPECT_EQ(set.accentText.hexString(), "#8D6C1D");
}

TEST(VeskTheme, Levels)
{
    struct Case {
        std::int64_t count;
        std::int64_t max;
        int level;
    };
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    // The level is the share of the maximum in quarters, rounded up and capped at 4: 25 of 100 is
    // exactly 1, 26 of 100 is 1.04 and gives 2, and 1 of 3 is 1.33 and gives 2. A count or maximum
    // of zero or less gives 0. With the largest 64-bit values, multiplying the count by 4 first
    // would overflow.
    const Case cases[] = {
        {1, 4, 1},
        {2, 4, 2},
        {3, 4, 3},
        {4, 4, 4},
        {9, 4, 4},
        {25, 100, 1},
        {26, 100, 2},
        {50, 100, 2},
        {51, 100, 3},
        {75, 100, 3},
        {76, 100, 4},
        {1, 3, 2},
        {0, 4, 0},
        {3, 0, 0},
        {-1, 4, 0},
        {3, -4, 0},
        {big, 1, 4},
        {1, big, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskTheme::level(c.count, c.max), c.level) << c.count << " of " << c.max;
}

TEST(VeskTheme, ColorsAlongTheGradient)
{
    const auto& light = VeskTheme::standard().light;
    // Positions outside 0 to 1 take the nearest end. NaN compares false with everything, so
    // std::clamp alone would let it through; it counts as the start.
    EXPECT_EQ(light.color(-1), light.gradient.front());
    EXPECT_EQ(light.color(2), light.gradient.back());
    EXPECT_EQ(light.color(std::numeric_limits<double>::quiet_NaN()), light.gradient.front());
    // With four stops the position 0.5 lies midway between the second and the third, #3B82F6 and
    // #4F46E5. The mix is not the plain channel average, whose red would be 45 instead of 48.
    EXPECT_EQ(light.color(0.5).hexString(), "#4866EE");
    // The stops lie at 0, 1/3, 2/3 and 1. Levels count from 1, so level i + 1 takes stop i.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(light.color(static_cast<double>(i) / 3), light.gradient[i]) << i;
        EXPECT_EQ(light.fill(static_cast<std::int64_t>(i) + 1), light.gradient[i]) << i;
    }
    // Given a level alone, fill clamps it to the gradient, whereas fill with a count and a maximum
    // returns nothing for a count of 0.
    EXPECT_EQ(light.fill(0), light.gradient.front());
    EXPECT_EQ(light.fill(9), light.gradient.back());

    // A caller that replaced the gradient by fewer than two stops gets what resolution would have made.
    VeskTheme::Appearance replaced = light;
    replaced.gradient = {};
    EXPECT_EQ(replaced.color(0), VeskTheme::lightBackground);
    EXPECT_EQ(replaced.color(1), ThemeColor::black);
    replaced.gradient = colors({0x3B82F6});
    EXPECT_EQ(replaced.color(0.7).hexString(), "#3B82F6");
    EXPECT_EQ(replaced.fill(3, 4)->hexString(), "#3B82F6");
    EXPECT_FALSE(replaced.numberIsLight(1));
}

TEST(VeskTheme, FillsUnderBothMappings)
{
    const auto gradient = colors({0x93C5FD, 0x3B82F6, 0x4F46E5, 0x3730A3});
    const auto levels = resolvedOnLight(gradient, ColorMapping::levels);
    const auto smooth = resolvedOnLight(gradient, ColorMapping::continuous);

    // Under either mapping nothing is filled without a positive count and maximum, and a count at
    // or above the maximum takes the last stop. That includes 1 of 1, where the continuous formula
    // would divide zero by zero.
    for (const auto* a : {&levels, &smooth}) {
        EXPECT_FALSE(a->fill(0, 5));
        EXPECT_FALSE(a->fill(3, 0));
        EXPECT_FALSE(a->fill(-2, 5));
        EXPECT_EQ(a->fill(5, 5), gradient.back());
        EXPECT_EQ(a->fill(9, 5), gradient.back());
        EXPECT_EQ(a->fill(1, 1), gradient.back());
    }
    // In quarters rounded up, 1 of 8 is 0.5 and gives level 1, 3 of 8 is 1.5 and gives level 2,
    // and 5 of 8 is 2.5 and gives level 3.
    EXPECT_EQ(levels.fill(1, 8), gradient[0]);
    EXPECT_EQ(levels.fill(3, 8), gradient[1]);
    EXPECT_EQ(levels.fill(5, 8), gradient[2]);
    // The continuous position is (count - 1) / (max - 1), so the smallest count gets the first
    // stop: 3 of 7 is 2/6, 5 of 7 is 4/6, and 4 of 7 is 3/6, the middle.
    EXPECT_EQ(smooth.fill(1, 7), gradient[0]);
    EXPECT_EQ(smooth.fill(3, 7), gradient[1]);
    EXPECT_EQ(smooth.fill(5, 7), gradient[2]);
    EXPECT_EQ(smooth.fill(4, 7), smooth.color(0.5));
}

TEST(VeskTheme, MeterFillsAndNumberColours)
{
    const auto gradient = colors({0x93C5FD, 0x3B82F6, 0x4F46E5, 0x3730A3});
    const auto accent = resolvedOnLight(gradient, ColorMapping::levels, MeterColoring::accent);
    const auto along = resolvedOnLight(gradient, ColorMapping::levels, MeterColoring::gradient);
    // With accent colouring the tick does not matter, even when it lies outside the meter.
    for (std::int64_t tick : {-1, 0, 3, 100})
        EXPECT_EQ(accent.meterFill(tick, 10), accent.accent) << tick;
    // Ticks count from 0 and lie at tick / (count - 1): tick 2 of 4 is at 2/3. A meter of one tick
    // or none has no span to divide by and takes the last stop.
    EXPECT_EQ(along.meterFill(0, 4), gradient[0]);
    EXPECT_EQ(along.meterFill(2, 4), along.color(2.0 / 3));
    EXPECT_EQ(along.meterFill(3, 4), gradient[3]);
    EXPECT_EQ(along.meterFill(0, 1), gradient[3]);
    EXPECT_EQ(along.meterFill(5, 0), gradient[3]);

    // The argument is a level. Without a fill the number is not light; levels above 4 behave like
    // 4.
    EXPECT_FALSE(along.numberIsLight(0));
    EXPECT_FALSE(along.numberIsLight(-3));
    EXPECT_FALSE(along.numberIsLight(1)); // #93C5FD
    EXPECT_FALSE(along.numberIsLight(2)); // #3B82F6, luminance 0.22
    EXPECT_TRUE(along.numberIsLight(3)); // #4F46E5
    EXPECT_TRUE(along.numberIsLight(4));
    EXPECT_TRUE(along.numberIsLight(40));
}

TEST(VeskTheme, HugeChannelsStayDefined)
{
    // A stored theme is a file the user can edit: finite but absurd channels must still resolve and draw.
    const ThemeColor huge {1e300, -1e300, 1e300};
    const ColorTheme::Palette palette {{huge, ThemeColor::white}, std::nullopt, huge};
    // Each background resolves its own accent, text and trend colours, so both have to cope with
    // the huge values. The two calls cast to void only have to return.
    for (const auto& background : {VeskTheme::lightBackground, VeskTheme::darkBackground}) {
        const VeskTheme::Appearance a(palette, background, ColorMapping::continuous, MeterColoring::gradient);
        EXPECT_EQ(a.gradient.size(), 2u);
        for (const auto& c : {a.color(0.5), a.accentText, a.trend, a.meterFill(1, 3)}) {
            // A # and six digits: each channel was brought into one byte first. Converting a
            // double like 1e300 straight to an integer is undefined behaviour.
            EXPECT_EQ(c.hexString().size(), 7u);
        }
        (void)a.numberIsLight(2);
        (void)a.fill(3, 4);
    }
}
