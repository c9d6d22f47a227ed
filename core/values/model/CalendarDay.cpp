/*
 * Validates, parses, prints and shifts Gregorian dates by turning year, month and day into one day
 * count and back. Fields from outside pass through make, which parse and containing call and
 * fromJson reaches by way of parse; adding instead builds its result straight from the day count.
 * Weekdays and range sizes also come from that count, so month lengths and leap years need no
 * handling there. Time zones matter only in containing and start.
 */
#include "model/CalendarDay.h"

#include <cstdio>
#include <cstdlib>

#include "text/Text.h"

namespace vesk {

namespace {

bool isLeap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be 1 to 12, because it indexes the table directly.
std::int64_t monthLength(std::int64_t y, std::int64_t m)
{
    static constexpr std::int64_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (exact for any 64-bit year in use).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    // January and February count as the end of the previous year, which puts a leap day last and
    // keeps it out of the month formula.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted first to round down:
    // year -1 gives era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March: 1 March gives 0 and 1 April gives (153 + 2) / 5 = 31.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves day 0 to 1970-01-01: that date has era 4 and doe 135080, and 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing, so the year stays within 0 to 399: the last day,
    // 146096, becomes 145999 and yields 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the March-based year: January and February belong to the next civil year.
    y = yoe + era * 400 + (m <= 2);
}

// The standard integer parse of a whole piece: ASCII digits with at most one leading "+".
std::optional<std::int64_t> parsePiece(std::string_view piece)
{
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    // Also catches a piece that was just "+".
    if (piece.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Length in Unicode scalar values, as the pieces are measured in characters.
std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace

std::optional<CalendarDay> CalendarDay::make(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // The month is tested before monthLength is called; the short circuit keeps the table index in
    // range.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthLength(year, month))
        return std::nullopt;
    return CalendarDay {year, month, day};
}

std::optional<CalendarDay> CalendarDay::parse(std::string_view text)
{
    std::string_view pieces[3];
    std::size_t count = 0;
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is closed like the others. A fourth piece
    // returns before it could be written beyond the array.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '-') {
            if (count == 3)
                return std::nullopt;
            pieces[count++] = text.substr(start, i - start);
            start = i + 1;
        }
    }
    if (count != 3 || characterCount(pieces[0]) != 4 || characterCount(pieces[1]) != 2
        || characterCount(pieces[2]) != 2)
        return std::nullopt;
    const auto y = parsePiece(pieces[0]);
    const auto m = parsePiece(pieces[1]);
    const auto d = parsePiece(pieces[2]);
    if (!y || !m || !d)
        return std::nullopt;
    // Well-formed text can still fail here: "2023-02-29" has the right shape but February 2023
    // ends at 28. "+024-05-01" is accepted as year 24.
    return make(*y, *m, *d);
}

CalendarDay CalendarDay::containing(Instant instant, const TimeZone& zone)
{
    const auto local = zone.localTime(instant);
    const auto day = make(local.year, local.month, local.day);
    if (!day)
        std::abort(); // a date read off the calendar always exists
    return *day;
}

std::vector<CalendarDay> CalendarDay::range(const CalendarDay& from, const CalendarDay& through)
{
    std::vector<CalendarDay> days;
    // The defaulted comparison goes by year, month, then day, which is date order.
    if (through < from)
        return days;
    const auto first = daysFromCivil(from.year_, from.month_, from.day_);
    const auto last = daysFromCivil(through.year_, through.month_, through.day_);
    // Both ends are included, hence the + 1: a range from a day to itself holds one entry.
    days.reserve(static_cast<std::size_t>(last - first + 1));
    for (auto current = from; !(through < current); current = current.adding(1))
        days.push_back(current);
    return days;
}

std::string CalendarDay::description() const
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(year_),
        static_cast<long long>(month_), static_cast<long long>(day_));
    return buffer;
}

std::int64_t CalendarDay::dayNumber() const
{
    return daysFromCivil(year_, month_, day_);
}

Instant CalendarDay::start(const TimeZone& zone) const
{
    return zone.startOfDay(static_cast<int>(year_), static_cast<int>(month_), static_cast<int>(day_));
}

CalendarDay CalendarDay::adding(std::int64_t days) const
{
    std::int64_t y = 0, m = 0, d = 0;
    // Negative counts step back. Month ends carry over by themselves: 2024-02-28 plus 2 gives
    // 2024-03-01.
    civilFromDays(daysFromCivil(year_, month_, day_) + days, y, m, d);
    return CalendarDay {y, m, d};
}

int CalendarDay::weekday() const
{
    // 1970-01-01 was a Thursday (5).
    const std::int64_t days = daysFromCivil(year_, month_, day_);
    // The remainder of a negative number is negative in C++, so 7 is added and reduced again: day
    // -5 gives -1, then 6, a Saturday.
    const std::int64_t sinceSunday = ((days + 4) % 7 + 7) % 7;
    return static_cast<int>(sinceSunday) + 1;
}

int CalendarDay::daysSinceWeekStart(int firstWeekday) const
{
    // Lies between -6 and 6 for a valid firstWeekday; a Sunday (1) in weeks starting on Monday (2)
    // gives -1, corrected to 6.
    const int remainder = (weekday() - firstWeekday) % 7;
    return remainder < 0 ? remainder + 7 : remainder;
}

CalendarDay CalendarDay::fromJson(const Json& j)
{
    const auto text = json::decode<std::string>(j);
    if (auto day = parse(text))
        return *day;
    // This call must not return, since no value follows it.
    json::dataCorrupted("Invalid calendar day " + text);
}

} // namespace vesk
