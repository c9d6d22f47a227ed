/*
 * Exercises colour values and the theme records built from them, from one colour's hex text up to
 * a saved theme's JSON. The first half pins the arithmetic: parsing, rounding, luminance, contrast
 * and OKLab mixing, with a bitwise comparison where an input must come back untouched. The second
 * half sends themes through JSON text and back, then feeds the decoders gaps and bad values. A
 * theme that lacks a part still decodes, while a malformed part throws DecodingError. The tests
 * share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "support/TestValues.h"
#include "text/Json.h"
#include "theme/ColorMapping.h"
#include "theme/ColorTheme.h"
#include "theme/MeterColoring.h"
#include "theme/SavedTheme.h"
#include "theme/SetAsidePalette.h"
#include "theme/ThemeColor.h"

using namespace vesk;
using vesk::testing::hex;

namespace {

// Exact equality, channel by channel, bit for bit.
bool identical(const ThemeColor& a, const ThemeColor& b)
{
    // Comparing bytes is stricter than ==: it tells -0.0 from 0.0 and accepts a NaN only with the
    // same bits. That shows a colour was returned as it was, not converted and brought back nearly
    // equal.
    return std::memcmp(&a.red, &b.red, sizeof(double)) == 0 && std::memcmp(&a.green, &b.green, sizeof(double)) == 0
        && std::memcmp(&a.blue, &b.blue, sizeof(double)) == 0;
}

} // namespace

TEST(ThemeColor, HexNumberAndTextIn)
{
    // Each channel is its byte divided by 255: 0x3B is 59, 0x82 is 130 and 0xF6 is 246.
    const ThemeColor expected {59.0 / 255, 130.0 / 255, 246.0 / 255};
    EXPECT_EQ(hex(0x3B82F6), expected);
    EXPECT_EQ(hex(0xFF3B82F6), expected); // top eight bits ignored

    struct Case {
        const char* text;
        bool parses;
    };
    // Trimming reaches past ASCII: C2 A0 is the no-break space and E3 80 80 the ideographic space
    // in UTF-8. The last entry has five hex digits and one two-byte letter, so a check that only
    // counted characters would let it through.
    const Case cases[] = {
        {"#3B82F6", true}, {"3b82f6", true}, {" #3B82F6\t", true},
        {"\xC2\xA0#3B82F6\xE3\x80\x80", true}, // any Unicode space separator is trimmed
        {"#3B82F6\n", false}, // line breaks are not trimmed
        {"\n#3B82F6", false}, {"#FFF", false}, {"##3B82F6", false}, {"#3B82G6", false}, {"#", false}, {"", false},
        {"#3B82F60", false}, {"0x3B82F6", false}, {"#0x3B82", false}, // library parsers would take "0x"
        {"#+3B82F", false}, // ... or a sign
        {"#-3B82F", false}, {"# 3B82F", false}, // ... or an inner space
        {"#3B 2F6", false}, {"#3B82F\xC3\xA9", false}, // six characters, not all hex digits
    };
    for (const auto& c : cases) {
        const auto color = ThemeColor::fromHexString(c.text);
        EXPECT_EQ(color.has_value(), c.parses) << '"' << c.text << '"';
        // EXPECT_EQ does not stop the test, so a text that wrongly failed to parse still gets here
        // with an empty optional, which must not be dereferenced.
        if (c.parses && color) {
            EXPECT_EQ(*color, expected) << c.text;
        }
    }
    // An empty optional never equals a colour, so these two lines also fail if the text is not
    // parsed.
    EXPECT_EQ(ThemeColor::fromHexString("#000000"), ThemeColor::black);
    EXPECT_EQ(ThemeColor::fromHexString("ffffff"), ThemeColor::white);
}

TEST(ThemeColor, HexTextOutClampsAndRoundsHalvesUp)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        ThemeColor color;
        const char* text;
    };
    // A channel is clamped, multiplied by 255 and rounded: 1.2 gives FF, -0.1 gives 00, and 0.5
    // gives 127.5, hence 80. The channel 0.5 / 255 must give 01; rounding halves to even would
    // give 00 there, though it would agree on 1.5 and 127.5. NaN comes out as 00.
    const Case cases[] = {
        {hex(0x3B82F6), "#3B82F6"}, {{1.2, -0.1, 0.5}, "#FF0080"}, // 127.5 rounds up
        {{0.5 / 255, 1.5 / 255, 254.4 / 255}, "#0102FE"}, {{0, -0.0, 1e300}, "#0000FF"},
        {{nan, inf, -inf}, "#00FF00"}, // what no decoded colour can hold still gives text
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.hexString(), c.text);
    // Dividing a byte by 255 and scaling it back must land on the same byte, and parsing must
    // rebuild exactly the same doubles.
    for (std::uint32_t value : {0x000000u, 0xFFFFFFu, 0x0369A1u, 0xFDE725u, 0x808080u})
        EXPECT_EQ(ThemeColor::fromHexString(hex(value).hexString()), hex(value));
}

TEST(ThemeColor, LuminanceContrastAndLightText)
{
    EXPECT_EQ(ThemeColor::white.luminance(), 1.0);
    EXPECT_EQ(ThemeColor::black.luminance(), 0.0);
    // Contrast is (lighter + 0.05) / (darker + 0.05), so white and black give 1.05 / 0.05 = 21,
    // whichever of the two is asked.
    EXPECT_DOUBLE_EQ(ThemeColor::white.contrast(ThemeColor::black), 21.0);
    EXPECT_DOUBLE_EQ(ThemeColor::black.contrast(ThemeColor::white), 21.0);
    EXPECT_EQ(hex(0x3B82F6).contrast(hex(0x3B82F6)), 1.0);

    struct Case {
        std::uint32_t color;
        double luminance; // to four significant digits
        bool prefersLightText;
    };
    // The greys 0x767676 and 0x757575 straddle the point where the better text colour flips, a
    // luminance of about 0.179. At 0.1812 black text has a contrast of 4.62 against 4.54 for
    // white; at 0.1779 white wins with 4.61 against 4.56.
    const Case cases[] = {
        {0xF5F5F5, 0.9131, false},
        {0x1E1E1E, 0.01298, true},
        {0x767676, 0.1812, false},
        {0x757575, 0.1779, true},
        // 0x0A sits just below the sRGB threshold 0.04045 and 0x0B just above; WCAG 2.0's 0.03928 splits them alike,
        // so the channel 0.04 (between the two thresholds) decides.
        {0x0A0A0A, 0.003035, true},
    };
    for (const auto& c : cases) {
        const double l = hex(c.color).luminance();
        // The tolerance is relative, so dark colours are checked as closely as light ones. Half a
        // unit in the fourth significant digit is at most 5e-4 of the value.
        EXPECT_NEAR(l, c.luminance, c.luminance * 5e-4) << hex(c.color).hexString();
        EXPECT_EQ(hex(c.color).prefersLightText(), c.prefersLightText) << hex(c.color).hexString();
    }
    // With three equal channels the luminance is the linearised channel itself, so the quotient
    // shows that 0.04 took the linear branch and not the power curve.
    EXPECT_DOUBLE_EQ(ThemeColor(0.04, 0.04, 0.04).luminance(), 0.04 / 12.92);
    EXPECT_TRUE(ThemeColor::black.prefersLightText());
    EXPECT_FALSE(ThemeColor::white.prefersLightText());
}

TEST(ThemeColor, OKLabLightnessAndMixing)
{
    EXPECT_NEAR(ThemeColor::black.lightness(), 0, 1e-12);
    EXPECT_NEAR(ThemeColor::white.lightness(), 1, 1e-4);
    EXPECT_LT(hex(0x3730A3).lightness(), hex(0x93C5FD).lightness());

    const ThemeColor a = hex(0x3B82F6);
    // These channels are not multiples of 1/255, so a trip through OKLab would probably disturb
    // their last bits. Bitwise equality below shows that an amount at or beyond either end returns
    // that end's colour itself.
    const ThemeColor b {0.123456789, 0.987654321, 0.5};
    EXPECT_TRUE(identical(a.mixed(b, 0), a));
    EXPECT_TRUE(identical(a.mixed(b, -3), a));
    EXPECT_TRUE(identical(a.mixed(b, 1), b));
    EXPECT_TRUE(identical(a.mixed(b, 7), b));
    // The midpoint is taken in OKLab. Averaging the sRGB channels instead would give #4564EE.
    EXPECT_EQ(a.mixed(hex(0x4F46E5), 0.5).hexString(), "#4866EE");

    // Conversion there and back lands on the same 8-bit colour.
    for (std::uint32_t value : {0x3B82F6u, 0xFFC53Du, 0x000000u, 0xFFFFFFu, 0x00204Du})
        EXPECT_EQ(hex(value).mixed(hex(value), 0.5).hexString(), hex(value).hexString());

    // The way back from OKLab clamps, even from colours too large to compute with.
    const ThemeColor huge {1e300, -1e300, 1e300};
    for (const auto& mixed : {huge.mixed(a, 0.5), a.mixed(huge, 0.5), hex(0xFF0000).mixed(hex(0x00FFFF), 0.5)}) {
        for (double channel : {mixed.red, mixed.green, mixed.blue}) {
            // A comparison with NaN is false, so the two bounds also catch an overflow that ended
            // in NaN.
            EXPECT_GE(channel, 0.0);
            EXPECT_LE(channel, 1.0);
        }
    }
}

TEST(ThemeColor, ReadableOnBackground)
{
    const ThemeColor light = hex(0xF5F5F5);
    const ThemeColor dark = hex(0x1E1E1E);
    const ThemeColor amber = hex(0xFFC53D);

    // Amber is too pale for this background and gets darkened. The bounds below hold the result
    // just above the requested 4.5, so it must change no more than the contrast demands.
    const ThemeColor onLight = amber.readable(light, 4.5);
    EXPECT_EQ(onLight.hexString(), "#8D6C1D");
    EXPECT_GE(onLight.contrast(light), 4.5);
    EXPECT_LT(onLight.contrast(light), 4.5001);

    // A colour that already has the contrast comes back bit for bit, without a conversion.
    EXPECT_TRUE(identical(amber.readable(dark, 4.5), amber));
    // No pair of colours exceeds 21, so 30 cannot be met. The fallback is the extreme away from
    // the background: black on a light one, white on a dark one.
    EXPECT_TRUE(identical(light.readable(light, 30), ThemeColor::black)); // unreachable
    EXPECT_TRUE(identical(dark.readable(dark, 30), ThemeColor::white));
    EXPECT_TRUE(identical(amber.readable(light, 1), amber));
}

TEST(ThemeColor, EqualityAndHashing)
{
    const ThemeColor a {0.1, 0.2, 0.3};
    EXPECT_EQ(a, (ThemeColor {0.1, 0.2, 0.3}));
    // Doubles near 0.3 lie about 5.6e-17 apart, so adding 1e-16 gives a different number. Equality
    // has no tolerance.
    EXPECT_NE(a, (ThemeColor {0.1, 0.2, 0.3 + 1e-16}));
    EXPECT_NE(a, (ThemeColor {0.3, 0.2, 0.1}));
    EXPECT_EQ(ThemeColor(0, 0, 0), ThemeColor(-0.0, 0, 0));
    // The two zeros compare equal but differ in their bits, so a hash of the raw bytes would break
    // the rule that equal keys have equal hashes.
    EXPECT_EQ(std::hash<ThemeColor> {}(ThemeColor(0, 0, 0)), std::hash<ThemeColor> {}(ThemeColor(-0.0, 0, 0)));
    const std::unordered_set<ThemeColor> set {a, ThemeColor {0.1, 0.2, 0.3}, ThemeColor::white};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ColorEnumerations, TextFormsAndTitles)
{
    EXPECT_EQ(allCases<ColorMapping>(), (std::array {ColorMapping::levels, ColorMapping::continuous}));
    EXPECT_EQ(allCases<MeterColoring>(), (std::array {MeterColoring::accent, MeterColoring::gradient}));
    EXPECT_EQ(enumText(ColorMapping::continuous), "continuous");
    EXPECT_EQ(title(ColorMapping::levels), "4 levels");
    EXPECT_EQ(title(ColorMapping::continuous), "Smooth");
    EXPECT_EQ(title(MeterColoring::accent), "Accent");
    EXPECT_EQ(title(MeterColoring::gradient), "Gradient");
    EXPECT_EQ(enumFromText<MeterColoring>("gradient"), MeterColoring::gradient);
    // Only the stored text is accepted, in its exact case. The title shown to users is not a
    // second spelling of it.
    EXPECT_FALSE(enumFromText<ColorMapping>("Levels"));
    EXPECT_FALSE(enumFromText<ColorMapping>("Smooth"));
}

TEST(ColorTheme, StandardAndPalettes)
{
    const ColorTheme& standard = ColorTheme::standard();
    EXPECT_EQ(standard.presetID, "electric");
    const std::vector<ThemeColor> light {hex(0x93C5FD), hex(0x3B82F6), hex(0x4F46E5), hex(0x3730A3)};
    const std::vector<ThemeColor> dark {hex(0x312E81), hex(0x4338CA), hex(0x3B82F6), hex(0x7DD3FC)};
    EXPECT_EQ(standard.light, (ColorTheme::Palette {light, std::nullopt, hex(0xBE185D)}));
    EXPECT_EQ(standard.dark, (ColorTheme::Palette {dark, std::nullopt, hex(0xF472B6)}));
    EXPECT_EQ(standard.mapping, ColorMapping::levels);
    EXPECT_EQ(standard.meter, MeterColoring::accent);
    EXPECT_EQ(ColorTheme::minColors, 2);
    EXPECT_EQ(ColorTheme::maxColors, 8);

    EXPECT_EQ(standard.palette(false), standard.light);
    EXPECT_EQ(standard.palette(true), *standard.dark);
    ColorTheme single = standard;
    // Without a dark palette, dark mode falls back to the light one.
    single.dark.reset();
    EXPECT_EQ(single.palette(true), standard.light);

    // A theme whose dark palette equals its light one still differs from one without a dark palette.
    ColorTheme both = single;
    both.dark = both.light;
    EXPECT_NE(both, single);
    ColorTheme unnamed = standard;
    unnamed.presetID.reset();
    EXPECT_NE(unnamed, standard);
}

TEST(ColorTheme, JsonRoundTrips)
{
    const ColorTheme& standard = ColorTheme::standard();
    // Going through dumped text, not just the Json object, also checks that the doubles survive
    // being printed and read.
    EXPECT_EQ(ColorTheme::fromJson(json::parse(standard.toJson().dump())), standard);

    ColorTheme bare;
    // Stored channels are not clamped: 1e300 and -0.5 must come back as they are. Clamping belongs
    // to the hex text and to mixing.
    bare.light = {{hex(0x112233), {0.1, 1e300, -0.5}}, hex(0x445566), hex(0x778899)};
    bare.mapping = ColorMapping::continuous;
    bare.meter = MeterColoring::gradient;
    const Json written = bare.toJson();
    // An empty optional is left out of the object and not written as null, though the decoder
    // accepts both.
    EXPECT_FALSE(written.contains("presetID"));
    EXPECT_FALSE(written.contains("dark"));
    EXPECT_EQ(written["light"]["accent"], hex(0x445566).toJson());
    EXPECT_EQ(ColorTheme::fromJson(json::parse(written.dump())), bare);

    // The Json in written was made before this reset and still has the accent. The saved theme
    // below is built after it, so it covers a palette without one.
    bare.light.accent.reset();
    EXPECT_FALSE(bare.toJson()["light"].contains("accent"));
    EXPECT_EQ(written["mapping"], "continuous");
    EXPECT_EQ(written["meter"], "gradient");

    const SetAsidePalette aside {standard.light, true};
    EXPECT_EQ(aside.toJson()["isDark"], true);
    EXPECT_EQ(SetAsidePalette::fromJson(json::parse(aside.toJson().dump())), aside);
    const SavedTheme saved {"id-1", "Mine", bare};
    EXPECT_EQ(SavedTheme::fromJson(json::parse(saved.toJson().dump())), saved);
    EXPECT_NE(saved, (SavedTheme {"id-1", "Mine ", bare}));
}

TEST(ColorTheme, DecodingFillsMissingKeysFromStandard)
{
    const ColorTheme& standard = ColorTheme::standard();
    for (const char* text : {R"({})", R"({"presetID":null,"light":null,"dark":null,"mapping":null,"meter":null})"}) {
        const ColorTheme theme = ColorTheme::fromJson(json::parse(text));
        EXPECT_EQ(theme.light, standard.light) << text;
        EXPECT_EQ(theme.mapping, ColorMapping::levels) << text;
        EXPECT_EQ(theme.meter, MeterColoring::accent) << text;
        // The preset name and the dark palette are not filled in from the standard theme. Absence
        // has a meaning for both, so the decoded theme differs from the standard one even though
        // its light palette, mapping and meter match.
        EXPECT_FALSE(theme.presetID) << text;
        EXPECT_FALSE(theme.dark) << text;
        EXPECT_NE(theme, standard) << text;
    }
    // Inside a palette an empty gradient is valid and a null accent means none, but gradient and
    // trend themselves are required, as the next test shows.
    const auto palette = ColorTheme::Palette::fromJson(
        json::parse(R"({"gradient":[],"accent":null,"trend":{"red":1,"green":0,"blue":0.5}})"));
    EXPECT_TRUE(palette.gradient.empty());
    EXPECT_FALSE(palette.accent);
    EXPECT_EQ(palette.trend, (ThemeColor {1, 0, 0.5}));
}

TEST(ColorTheme, MalformedValuesFailTheWholeRecord)
{
    // Leaving out a whole palette is fine, but a palette that is present must be complete. One bad
    // value fails the record; it is not replaced by a default.
    const char* themes[] = {
        R"({"mapping":"Smooth"})",
        R"({"meter":"Accent"})",
        R"({"presetID":3})",
        R"({"light":{"gradient":[]}})",
        R"({"light":{"trend":{"red":0,"green":0,"blue":0}}})",
        R"({"light":{"gradient":{},"trend":{"red":0,"green":0,"blue":0}}})",
        R"({"dark":{"gradient":[{"red":0,"green":0}],"trend":{"red":0,"green":0,"blue":0}}})",
        R"({"dark":{"gradient":[{"red":"0","green":0,"blue":0}],"trend":{"red":0,"green":0,"blue":0}}})",
        R"({"dark":{"gradient":[],"trend":{"red":1e400,"green":0,"blue":0}}})", // not finite
        R"({"dark":{"gradient":[],"accent":7,"trend":{"red":0,"green":0,"blue":0}}})",
        R"([])",
    };
    // Parsing happens inside the expectation, so a text such as the one with 1e400 may be refused
    // by the parser or by the decoder, as long as the error is a DecodingError.
    for (const char* text : themes)
        EXPECT_THROW(ColorTheme::fromJson(json::parse(text)), DecodingError) << text;

    const Json palette = ColorTheme::standard().light.toJson();
    // These records have no defaults of their own: isDark must be present and a real boolean, and
    // a saved theme needs its name and theme. Only the theme inside may be an empty object.
    EXPECT_THROW(SetAsidePalette::fromJson(Json {{"palette", palette}}), DecodingError);
    EXPECT_THROW(SetAsidePalette::fromJson(Json {{"palette", palette}, {"isDark", 1}}), DecodingError);
    EXPECT_THROW(SavedTheme::fromJson(Json {{"id", "a"}, {"name", "b"}}), DecodingError);
    EXPECT_THROW(SavedTheme::fromJson(Json {{"id", "a"}, {"theme", Json::object()}}), DecodingError);
    EXPECT_EQ(SavedTheme::fromJson(Json {{"id", "a"}, {"name", "b"}, {"theme", Json::object()}}).theme.light,
        ColorTheme::standard().light);
}
