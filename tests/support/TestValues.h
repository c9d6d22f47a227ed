#pragma once

#include <string_view>

#include "model/CalendarDay.h"
#include "model/Instant.h"

// Terse literals for test tables: instants from ISO-8601 text and days from their text form.
namespace vesk::testing {

inline Instant at(std::string_view iso)
{
    return *parseISO8601(iso);
}
inline CalendarDay day(std::string_view text)
{
    return *CalendarDay::parse(text);
}

} // namespace vesk::testing
