#include <gtest/gtest.h>

#include <cmath>

#include "theme/HsbColor.h"
#include "theme/ThemeColor.h"

using namespace vesk;

namespace {

void expectNear(const ThemeColor& a, const ThemeColor& b, double tolerance = 1e-12)
{
    EXPECT_NEAR(a.red, b.red, tolerance);
    EXPECT_NEAR(a.green, b.green, tolerance);
    EXPECT_NEAR(a.blue, b.blue, tolerance);
}

} // namespace

TEST(HsbColor, BothWays)
{
    struct Case {
        ThemeColor rgb;
        HsbColor hsb;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{1, 1, 0}, {1.0 / 6, 1, 1}},
        {{0, 1, 0}, {2.0 / 6, 1, 1}},
        {{0, 1, 1}, {3.0 / 6, 1, 1}},
        {{0, 0, 1}, {4.0 / 6, 1, 1}},
        {{1, 0, 1}, {5.0 / 6, 1, 1}},
        {{1, 0, 0.5}, {11.0 / 12, 1, 1}}, // magenta to red: the negative sixth wraps into the last one
        {{0.5, 0.25, 0.25}, {0, 0.5, 0.5}},
        {{0.2, 0.4, 0.3}, {5.0 / 12, 0.5, 0.4}},
        {{0.5, 0.5, 0.5}, {0, 0, 0.5}}, // greys carry hue 0 and saturation 0, never a hue of -1
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        const HsbColor hsb = HsbColor::of(c.rgb);
        EXPECT_NEAR(hsb.hue, c.hsb.hue, 1e-12) << c.rgb.hexString();
        EXPECT_NEAR(hsb.saturation, c.hsb.saturation, 1e-12) << c.rgb.hexString();
        EXPECT_NEAR(hsb.brightness, c.hsb.brightness, 1e-12) << c.rgb.hexString();
        expectNear(c.hsb.rgb(), c.rgb);
    }
}

TEST(HsbColor, RoundTripKeepsFullPrecision)
{
    // 16-bit channels would be off by up to 1/131070.
    for (const ThemeColor color : {ThemeColor {0.123456789, 0.987654321, 0.5}, ThemeColor {0.3, 0.1, 0.7000001},
             ThemeColor {0.999999, 0.999998, 0.0000001}}) {
        const HsbColor hsb = HsbColor::of(color);
        EXPECT_GE(hsb.hue, 0);
        EXPECT_LT(hsb.hue, 1);
        expectNear(hsb.rgb(), color, 1e-15);
    }
}

TEST(HsbColor, HueIsTakenModuloOneTurn)
{
    const ThemeColor red = HsbColor {0, 1, 1}.rgb();
    EXPECT_EQ((HsbColor {1, 1, 1}.rgb()), red);
    EXPECT_EQ((HsbColor {-1, 1, 1}.rgb()), red);
    expectNear(HsbColor {-0.25, 0.5, 0.8}.rgb(), HsbColor {0.75, 0.5, 0.8}.rgb());
    expectNear(HsbColor {1.6, 0.5, 0.8}.rgb(), HsbColor {0.6, 0.5, 0.8}.rgb());
    // The largest hue below one turn stays in the last sixth instead of wrapping round to red.
    const ThemeColor nearlyRed = HsbColor {std::nextafter(1.0, 0.0), 1, 1}.rgb();
    EXPECT_EQ(nearlyRed.red, 1);
    EXPECT_EQ(nearlyRed.green, 0);
    EXPECT_GT(nearlyRed.blue, 0);
}

TEST(HsbColor, ChannelsOutsideTheRangeAreTakenAsTheyAre)
{
    // A stored colour may lie outside 0 to 1; the way there and back must not clamp it.
    const ThemeColor wide {1.2, 0.5, -0.1};
    const HsbColor hsb = HsbColor::of(wide);
    EXPECT_NEAR(hsb.brightness, 1.2, 1e-15);
    expectNear(hsb.rgb(), wide);
}
