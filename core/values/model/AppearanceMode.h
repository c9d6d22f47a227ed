#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// Follow the desktop's light or dark appearance, or force one.
enum class AppearanceMode { system, light, dark };

template <>
struct EnumNames<AppearanceMode> {
    static constexpr std::array<std::string_view, 3> names {"system", "light", "dark"};
};

inline std::string title(AppearanceMode value)
{
    return enumTitle(value);
}

} // namespace vesk
