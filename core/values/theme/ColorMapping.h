#pragma once

#include <array>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// How counts map onto a gradient: four levels, or sliding smoothly along it.
enum class ColorMapping { levels, continuous };

template <>
struct EnumNames<ColorMapping> {
    static constexpr std::array<std::string_view, 2> names {"levels", "continuous"};
};

constexpr std::string_view title(ColorMapping value)
{
    constexpr std::array<std::string_view, 2> titles {"4 levels", "Smooth"};
    return titles[static_cast<std::size_t>(value)];
}

} // namespace vesk
