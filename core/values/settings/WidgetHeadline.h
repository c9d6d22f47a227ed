#pragma once

#include <array>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// What a widget panel's headline shows: the daily quota meter or today's count.
enum class WidgetHeadline { quota, today };

template <>
struct EnumNames<WidgetHeadline> {
    static constexpr std::array<std::string_view, 2> names {"quota", "today"};
};

constexpr std::string_view title(WidgetHeadline value)
{
    return value == WidgetHeadline::quota ? "Daily PR quota" : "Today's count";
}

} // namespace vesk
