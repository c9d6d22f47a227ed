#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme/ColorTheme.h"

namespace vesk {

// One of the built-in colour themes of the preset grid. Fixed once made.
class ThemePreset {
public:
    ThemePreset(std::string id, std::string name, bool isColorblindSafe, ColorTheme theme);

    // The ten presets in the grid's order, the default theme's first.
    static const std::vector<ThemePreset>& all();
    static const ThemePreset& electric();
    // The first preset whose id is exactly `id`.
    static std::optional<ThemePreset> preset(std::optional<std::string_view> id);

    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    bool isColorblindSafe() const { return isColorblindSafe_; }
    const ColorTheme& theme() const { return theme_; }

    bool operator==(const ThemePreset&) const = default;

private:
    std::string id_;
    std::string name_;
    bool isColorblindSafe_;
    ColorTheme theme_;
};

} // namespace vesk
