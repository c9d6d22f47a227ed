#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// How a series is drawn: a calendar grid, columns or a line.
enum class ChartStyle { grid, columns, line };

template <>
struct EnumNames<ChartStyle> {
    static constexpr std::array<std::string_view, 3> names {"grid", "columns", "line"};
};

inline std::string title(ChartStyle value)
{
    return enumTitle(value);
}

} // namespace vesk
