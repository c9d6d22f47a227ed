#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Instant.h"
#include "model/TimeZone.h"
#include "text/Json.h"

namespace vesk {

// A date on the Gregorian calendar without time or zone; always a date that exists.
class CalendarDay {
public:
    static std::optional<CalendarDay> make(std::int64_t year, std::int64_t month, std::int64_t day);
    // Exactly "YYYY-MM-DD" (pieces of 4, 2 and 2 characters; a leading "+" counts toward a piece's length).
    static std::optional<CalendarDay> parse(std::string_view text);
    // The local date of an instant in a zone.
    static CalendarDay containing(Instant instant, const TimeZone& zone);
    // Every day from `from` through `through`, ascending; empty when `from` is later.
    static std::vector<CalendarDay> range(const CalendarDay& from, const CalendarDay& through);

    std::int64_t year() const { return year_; }
    std::int64_t month() const { return month_; }
    std::int64_t day() const { return day_; }

    // Days since 1970-01-01 (negative before).
    std::int64_t dayNumber() const;

    std::string description() const;
    // The first instant of this date in a zone (after a gap when local midnight does not exist).
    Instant start(const TimeZone& zone) const;
    CalendarDay adding(std::int64_t days) const;
    // 1 = Sunday ... 7 = Saturday, on the UTC calendar (never the user's zone).
    int weekday() const;
    // Days after the start of the week for weeks that begin on `firstWeekday` (1 = Sunday ... 7 = Saturday).
    int daysSinceWeekStart(int firstWeekday) const;

    static CalendarDay fromJson(const Json& j);
    Json toJson() const { return description(); }

    auto operator<=>(const CalendarDay&) const = default;

private:
    CalendarDay(std::int64_t year, std::int64_t month, std::int64_t day)
        : year_(year)
        , month_(month)
        , day_(day)
    { }

    std::int64_t year_;
    std::int64_t month_;
    std::int64_t day_;
};

} // namespace vesk

template <>
struct std::hash<vesk::CalendarDay> {
    std::size_t operator()(const vesk::CalendarDay& d) const noexcept
    {
        std::size_t h = std::hash<std::int64_t> {}(d.year());
        h = h * 31 + std::hash<std::int64_t> {}(d.month());
        return h * 31 + std::hash<std::int64_t> {}(d.day());
    }
};
