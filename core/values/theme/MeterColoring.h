#pragma once

#include <array>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// The quota meter is drawn in the accent colour, or along the gradient.
enum class MeterColoring { accent, gradient };

template <>
struct EnumNames<MeterColoring> {
    static constexpr std::array<std::string_view, 2> names {"accent", "gradient"};
};

constexpr std::string_view title(MeterColoring value)
{
    constexpr std::array<std::string_view, 2> titles {"Accent", "Gradient"};
    return titles[static_cast<std::size_t>(value)];
}

} // namespace vesk
