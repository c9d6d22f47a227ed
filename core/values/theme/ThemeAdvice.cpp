/*
 * Measures how readable a theme's resolved colours are and words the findings. check() resolves
 * the theme once and passes each appearance to checkAppearance, which appends to one shared list.
 * Each test adds at most one warning per appearance, so a theme gets six at most.
 */
#include "theme/ThemeAdvice.h"

#include <array>
#include <cstddef>

#include "theme/VeskTheme.h"

namespace vesk {

namespace {

void checkAppearance(const VeskTheme::Appearance& appearance, bool isDark, std::vector<ThemeAdvice>& advice)
{
    // The four level colours under the levels mapping, whatever the theme's mapping.
    const std::array<ThemeColor, 4> samples {
        appearance.color(0), appearance.color(1.0 / 3), appearance.color(2.0 / 3), appearance.color(1)};
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        // Luminances of 0.50 and 0.45 give 0.55 / 0.50 = 1.10 and are reported as alike.
        if (samples[i].contrast(samples[i + 1]) < 1.15) {
            advice.push_back(ThemeAdvice::similarLevels(isDark));
            break;
        }
    }

    // Light appearance should get darker along the gradient, dark appearance lighter.
    const auto& stops = appearance.gradient;
    // Writing the bound as i + 1 keeps an empty gradient from wrapping the unsigned size; fewer
    // than two stops leave nothing to compare.
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const double earlier = stops[i].lightness();
        const double later = stops[i + 1].lightness();
        // The sign is turned so that a positive step is the wanted direction. Small reversals
        // pass: in light appearance 0.80 to 0.81 gives -0.01, but 0.80 to 0.85 gives -0.05 and is
        // reported.
        const double step = isDark ? later - earlier : earlier - later;
        if (step < -0.02) {
            advice.push_back(ThemeAdvice::unorderedLightness(isDark));
            break;
        }
    }

    if (samples.front().contrast(appearance.background) < 1.2)
        advice.push_back(ThemeAdvice::faintLowLevel(isDark));
}

} // namespace

std::vector<ThemeAdvice> ThemeAdvice::check(const ColorTheme& theme)
{
    const VeskTheme resolved = theme.resolved();
    std::vector<ThemeAdvice> advice;
    checkAppearance(resolved.light, false, advice);
    checkAppearance(resolved.dark, true, advice);
    return advice;
}

std::string ThemeAdvice::message() const
{
    std::string text = isDark ? "In dark mode" : "In light mode";
    switch (kind) {
    case Kind::similarLevels:
        text += ", some neighboring levels look alike.";
        break;
    case Kind::unorderedLightness:
        text += ", colors don't go steadily lighter or darker, so the grid may be hard to read without its numbers. "
                "Hover a day to see its count.";
        break;
    case Kind::faintLowLevel:
        text += ", the lowest level is hard to see on the background.";
        break;
    }
    return text;
}

} // namespace vesk
