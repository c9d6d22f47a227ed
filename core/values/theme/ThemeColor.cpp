/*
 * Does the colour arithmetic behind themes: hex text, WCAG contrast and mixing in OKLab. Luminance
 * and mixing both start by removing the sRGB gamma; mixing then goes through OKLab and returns
 * with clamped, re-encoded channels. readable() combines the two, searching for a mix whose
 * contrast is high enough.
 */
#include "theme/ThemeColor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "text/Text.h"

namespace vesk {

namespace {

// A colour in OKLab: l is lightness, a runs from green to red and b from blue to yellow, both 0
// for greys.
struct Lab {
    double l;
    double a;
    double b;
};

// sRGB's threshold (0.04045), not the 0.03928 printed in WCAG 2.0.
double linearised(double c)
{
    // Negative channels take the straight branch too, which keeps a negative base away from pow.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The inverse of linearised(), with its threshold on the linear side.
double encoded(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// NaN (from channels too large to compute with) becomes 0, so the way back from OKLab always gives 0 to 1.
double clamped01(double c)
{
    if (!(c > 0))
        return 0;
    return c > 1 ? 1 : c;
}

Lab toOKLab(const ThemeColor& c)
{
    const double r = linearised(c.red);
    const double g = linearised(c.green);
    const double b = linearised(c.blue);
    // cbrt, unlike pow with a fraction, also takes the negative sums that out-of-range channels
    // can give.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
        1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s, 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

ThemeColor fromOKLab(const Lab& lab)
{
    const double l1 = lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m1 = lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s1 = lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    // Cubing undoes the cube roots of toOKLab.
    const double l = l1 * l1 * l1;
    const double m = m1 * m1 * m1;
    const double s = s1 * s1 * s1;
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    // A mix can fall outside what sRGB can show, so channels are clamped while still linear,
    // before the gamma is applied.
    return {encoded(clamped01(r)), encoded(clamped01(g)), encoded(clamped01(b))};
}

// The digit's value from 0 to 15, or -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// NaN is written as 0, like a channel of 0 or less.
int byteOf(double channel)
{
    if (!(channel > 0))
        return 0;
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128, written as 80.
    return static_cast<int>(std::round(std::min(channel, 1.0) * 255));
}

} // namespace

ThemeColor ThemeColor::fromHex(std::uint32_t hex)
{
    return {static_cast<double>((hex >> 16) & 0xFF) / 255, static_cast<double>((hex >> 8) & 0xFF) / 255,
        static_cast<double>(hex & 0xFF) / 255};
}

// Parsed by hand: library integer parsers also take signs, "0x" and spaces.
std::optional<ThemeColor> ThemeColor::fromHexString(std::string_view hexString)
{
    const std::string trimmed = text::trimmingSpacesAndTabs(hexString);
    std::string_view digits = trimmed;
    // Just one '#' is dropped; in "##12345" the second one is left among the six characters and
    // fails as a digit.
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    if (digits.size() != 6)
        return std::nullopt;
    std::uint32_t n = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Six digits fill 24 bits, so this cannot overflow.
        n = n * 16 + static_cast<std::uint32_t>(digit);
    }
    return fromHex(n);
}

std::string ThemeColor::hexString() const
{
    // Exactly '#', six digits and the closing null; byteOf keeps each channel within two digits.
    std::array<char, 8> buffer {};
    std::snprintf(buffer.data(), buffer.size(), "#%02X%02X%02X", byteOf(red), byteOf(green), byteOf(blue));
    return buffer.data();
}

double ThemeColor::luminance() const
{
    return 0.2126 * linearised(red) + 0.7152 * linearised(green) + 0.0722 * linearised(blue);
}

double ThemeColor::contrast(const ThemeColor& with) const
{
    const double l1 = luminance();
    const double l2 = with.luminance();
    // Taking the larger luminance on top makes the order of the colours irrelevant. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

bool ThemeColor::prefersLightText() const
{
    // Compares with white's luminance 1 and black's 0. The two contrasts meet at a luminance of
    // about 0.18; darker colours prefer white, and a tie goes to white as well.
    const double l = luminance();
    const double withWhite = (std::max(l, 1.0) + 0.05) / (std::min(l, 1.0) + 0.05);
    const double withBlack = (std::max(l, 0.0) + 0.05) / (std::min(l, 0.0) + 0.05);
    return withWhite >= withBlack;
}

double ThemeColor::lightness() const
{
    return toOKLab(*this).l;
}

ThemeColor ThemeColor::mixed(const ThemeColor& with, double by) const
{
    // The ends are returned untouched, because a trip through OKLab would add rounding errors and
    // clamp out-of-range channels.
    if (by <= 0)
        return *this;
    if (by >= 1)
        return with;
    const Lab a = toOKLab(*this);
    const Lab b = toOKLab(with);
    return fromOKLab({a.l + (b.l - a.l) * by, a.a + (b.a - a.a) * by, a.b + (b.b - a.b) * by});
}

ThemeColor ThemeColor::readable(const ThemeColor& on, double ratio) const
{
    if (!(ratio > contrast(on)))
        return *this;
    // The end that contrasts more with the background, even if this colour lies on its other side.
    const ThemeColor target = on.prefersLightText() ? white : black;
    double high = 1;
    double low = 0;
    // Bisects the mixing fraction; 24 halvings narrow it to about 0.00000006. high is either a
    // fraction that was seen to reach the ratio or still 1, so if no tried mix reaches it, the
    // result is pure white or black.
    for (int step = 0; step < 24; ++step) {
        const double mid = (high + low) * 0.5;
        if (mixed(target, mid).contrast(on) >= ratio)
            high = mid;
        else
            low = mid;
    }
    // high and not low, since low is a fraction that missed the ratio.
    return mixed(target, high);
}

ThemeColor ThemeColor::fromJson(const Json& j)
{
    json::requireObject(j);
    return {json::required<double>(j, "red"), json::required<double>(j, "green"), json::required<double>(j, "blue")};
}

Json ThemeColor::toJson() const
{
    Json j = Json::object();
    json::put(j, "red", red);
    json::put(j, "green", green);
    json::put(j, "blue", blue);
    return j;
}

} // namespace vesk
