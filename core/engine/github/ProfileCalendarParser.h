#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "model/CalendarDay.h"

// Reads the contribution calendar off the public profile's contributions page: one table cell per day carries
// the date and an element id, and one tool-tip per day points at its cell and says how many contributions the
// day had. The whole page is rejected when the two do not line up.
//
// The page is matched as these fixed patterns would match it (case-sensitive; "[^>]" also crosses line breaks):
//   cells     <td\b[^>]*>           with   \sdata-date="([^"]*)"   and   \sid="([^"]*)"
//   tool-tips <tool-tip\b[^>]*>[^<]*   with   \sfor="([^"]*)"
// but by hand, in one pass over the page per pattern, so that any input takes time linear in its size.
namespace vesk::ProfileCalendarParser {

using Calendar = std::unordered_map<CalendarDay, std::int64_t>;

// Throws GitHubError::malformedResponse when the page cannot be read as a calendar.
Calendar parse(std::string_view page);

} // namespace vesk::ProfileCalendarParser
