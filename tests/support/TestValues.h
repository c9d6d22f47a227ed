#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/CalendarDay.h"
#include "model/Instant.h"
#include "theme/ThemeColor.h"

// Terse literals for test tables: instants from ISO-8601 text, days from their text form, colours from 0xRRGGBB
// and back to their hex texts for comparing lists.
namespace vesk::testing {

inline Instant at(std::string_view iso)
{
    return *parseISO8601(iso);
}
inline CalendarDay day(std::string_view text)
{
    return *CalendarDay::parse(text);
}
inline ThemeColor hex(std::uint32_t value)
{
    return ThemeColor::fromHex(value);
}
inline std::vector<std::string> hexes(const std::vector<ThemeColor>& colors)
{
    std::vector<std::string> out;
    for (const auto& c : colors)
        out.push_back(c.hexString());
    return out;
}

} // namespace vesk::testing
