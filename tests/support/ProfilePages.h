#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "model/CalendarDay.h"

namespace vesk::testing {

// A contributions page shaped like GitHub's: week rows of td.ContributionCalendar-day cells with data-date and
// id, each followed by its tool-tip ("1 contribution on January 7th.", "No contributions on February 4th."),
// with label cells and a legend around them.
struct ProfilePage {
    std::string html;
    std::unordered_map<CalendarDay, std::int64_t> counts;
};

// `days` days from `first`, with counts from a fixed pseudo-random sequence (some above a thousand, written
// with a comma), or from `countOn` when given. Pretty-printed with line breaks and indentation, or minified.
ProfilePage profilePage(CalendarDay first, int days, bool minified, std::uint32_t seed = 1,
    const std::function<std::int64_t(const CalendarDay&)>& countOn = {});

// Hostile pages of about `bytes` bytes: "<td" over and over with no ">" anywhere, and one valid cell whose
// tool-tip text runs on for the whole size.
std::string openCellsPage(std::size_t bytes);
std::string longTooltipPage(std::size_t bytes);

} // namespace vesk::testing
