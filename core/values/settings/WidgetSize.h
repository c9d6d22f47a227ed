#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// The three sizes of the desktop widget.
enum class WidgetSize { small, medium, large };

template <>
struct EnumNames<WidgetSize> {
    static constexpr std::array<std::string_view, 3> names {"small", "medium", "large"};
};

inline std::string title(WidgetSize value)
{
    return enumTitle(value);
}

} // namespace vesk
