#pragma once

#include <string>
#include <vector>

#include "theme/ColorTheme.h"

namespace vesk {

// A readability warning about one appearance of a theme, shown under the editor's preview.
struct ThemeAdvice {
    enum class Kind {
        similarLevels, // two neighbouring levels are hard to tell apart
        unorderedLightness, // the gradient does not get steadily darker (light) or lighter (dark)
        faintLowLevel, // the lowest level hardly stands out from the background
    };

    Kind kind;
    bool isDark; // whether the warning concerns the dark appearance

    static ThemeAdvice similarLevels(bool isDark) { return {Kind::similarLevels, isDark}; }
    static ThemeAdvice unorderedLightness(bool isDark) { return {Kind::unorderedLightness, isDark}; }
    static ThemeAdvice faintLowLevel(bool isDark) { return {Kind::faintLowLevel, isDark}; }

    // The light appearance's warnings, then the dark one's; empty when the theme reads well.
    static std::vector<ThemeAdvice> check(const ColorTheme& theme);

    std::string message() const;

    bool operator==(const ThemeAdvice&) const = default;
};

} // namespace vesk
