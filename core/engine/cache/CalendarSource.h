/*
 * Gives each calendar source a short name and a readable label.
 */
#pragma once

#include <array>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// Where the stored contribution calendar came from.
enum class CalendarSource { profilePage, graphQL };

template <>
struct EnumNames<CalendarSource> {
    static constexpr std::array<std::string_view, 2> names {"profilePage", "graphQL"};
};

constexpr std::string_view label(CalendarSource source)
{
    // Indexed by the enumerator's value, so the entries must keep the order of the enum.
    constexpr std::array<std::string_view, 2> labels {"GitHub profile page (unofficial)", "GitHub GraphQL API"};
    return labels[static_cast<std::size_t>(source)];
}

} // namespace vesk
