#pragma once

#include "text/Json.h"
#include "theme/ColorTheme.h"

namespace vesk {

// A palette the theme editor parks while one palette serves both appearances, so that undoing that can restore it.
struct SetAsidePalette {
    ColorTheme::Palette palette;
    bool isDark = false; // whether the parked palette is the dark appearance's

    static SetAsidePalette fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const SetAsidePalette&) const = default;
};

} // namespace vesk
