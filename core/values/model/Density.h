/*
 * Defines the two spacing choices with their text names, and takes the display title from the
 * shared enum helper.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// The spacing of the dashboard.
enum class Density { comfortable, compact };

template <>
struct EnumNames<Density> {
    static constexpr std::array<std::string_view, 2> names {"comfortable", "compact"};
};

inline std::string title(Density value)
{
    return enumTitle(value);
}

} // namespace vesk
