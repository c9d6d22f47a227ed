/*
 * Converts instants to and from Unix seconds, seconds since 2001 and two UTC text forms. Writing
 * holds the instant to the printable years, rounds it down and splits it into a day and a time of
 * day. Reading checks the characters at fixed positions first and then, in civil, whether the date
 * and time exist. Both text forms share readDateTime and differ in the separator and in what may
 * follow the first 19 characters. Text that does not fit gives an empty optional.
 */
#include "model/Instant.h"

#include <cmath>
#include <cstdio>

#include <date/date.h>

namespace vesk {

namespace {

using namespace std::chrono;

bool readDigits(std::string_view text, size_t at, size_t count, int& out)
{
    // Too short a text fails before any character is read, and out is written only on success.
    if (at + count > text.size())
        return false;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// Whole seconds from civil fields, or nothing when the date does not exist.
std::optional<sys_seconds> civil(int y, int mo, int d, int h, int mi, int s)
{
    const date::year_month_day ymd {
        date::year {y}, date::month {static_cast<unsigned>(mo)}, date::day {static_cast<unsigned>(d)}};
    // ok() turns down dates such as 30 February. The time fields need no lower bound because
    // readDigits accepts no sign; a leap second written as 60 is refused.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return date::sys_days {ymd} + hours {h} + minutes {mi} + seconds {s};
}

struct Fields {
    int y, mo, d, h, mi, s;
};

// "YYYY-MM-DD?HH:MM:SS" with the given separator between date and time.
std::optional<Fields> readDateTime(std::string_view text, char separator)
{
    Fields f {};
    // The length test comes first so that the fixed indexes stay inside the text. Extra characters
    // are let through, and the caller must check them.
    if (text.size() < 19 || !readDigits(text, 0, 4, f.y) || text[4] != '-' || !readDigits(text, 5, 2, f.mo)
        || text[7] != '-' || !readDigits(text, 8, 2, f.d) || text[10] != separator || !readDigits(text, 11, 2, f.h)
        || text[13] != ':' || !readDigits(text, 14, 2, f.mi) || text[16] != ':' || !readDigits(text, 17, 2, f.s))
        return std::nullopt;
    return f;
}

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z: the years the written forms hold.
constexpr double kFirstWrittenSecond = -62135596800.0;
constexpr double kLastWrittenSecond = 253402300799.0;

// Splits an instant into whole units of `scale` per second (floored) for printing. A stored instant can be any
// finite number (or none); it is held to the written years so that the conversion to integers stays defined.
template <typename Duration>
std::pair<date::sys_days, Duration> split(Instant instant)
{
    double held = instant.time_since_epoch().count();
    // Written as a negation so that NaN, which fails every comparison of this kind, is also held
    // to the first second.
    if (!(held > kFirstWrittenSecond))
        held = kFirstWrittenSecond;
    else if (held >= kLastWrittenSecond + 1)
        held = std::nextafter(kLastWrittenSecond + 1, 0.0); // the last millisecond of the last second
    // Rounds down rather than toward zero: half a second before the epoch becomes -1 s, printed as
    // 1969-12-31T23:59:59Z.
    const auto whole = floor<Duration>(Seconds {held});
    const auto day = floor<date::days>(sys_time<Duration> {whole});
    // The day was rounded down too, so the rest is never negative and stays below 24 hours.
    return {day, whole - day.time_since_epoch()};
}

} // namespace

Instant instantFromUnixSeconds(double seconds)
{
    return Instant {Seconds {seconds}};
}
double unixSeconds(Instant instant)
{
    return instant.time_since_epoch().count();
}
Instant instantFromReferenceSeconds(double secondsSince2001)
{
    // Reference second 0 becomes Unix second 978307200; referenceSeconds takes the same offset off
    // again.
    return Instant {Seconds {secondsSince2001 + kReferenceDateOffset}};
}
double referenceSeconds(Instant instant)
{
    return instant.time_since_epoch().count() - kReferenceDateOffset;
}

Instant currentInstant()
{
    return time_point_cast<Seconds>(system_clock::now());
}

std::string iso8601Text(Instant instant)
{
    const auto [day, rest] = split<seconds>(instant);
    const date::year_month_day ymd {day};
    const date::hh_mm_ss<seconds> tod {rest};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(tod.hours().count()),
        static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()));
    return buffer;
}

std::optional<Instant> parseISO8601(std::string_view text)
{
    const auto f = readDateTime(text, 'T');
    if (!f)
        return std::nullopt;
    const auto base = civil(f->y, f->mo, f->d, f->h, f->mi, f->s);
    if (!base)
        return std::nullopt;
    // readDateTime has ensured at least 19 characters, so substr cannot throw; with exactly 19 the
    // zone is empty and is rejected below.
    const std::string_view zone = text.substr(19);
    int offsetSeconds = 0;
    if (zone == "Z") {
        offsetSeconds = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int oh = 0, om = 0;
        if (!readDigits(zone, 1, 2, oh) || !readDigits(zone, 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // Both parts take the sign: "-03:30" gives -(10800 + 1800) = -12600.
        offsetSeconds = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // Local time east of UTC is ahead, so the offset is subtracted: 12:00:00+02:00 becomes
    // 10:00:00Z.
    return Instant {Seconds {static_cast<double>(base->time_since_epoch().count() - offsetSeconds)}};
}

std::string cacheTimestampText(Instant instant)
{
    // Milliseconds are rounded down, so 0.9996 s prints as .999 and never carries into the next
    // second.
    const auto [day, rest] = split<milliseconds>(instant);
    const date::year_month_day ymd {day};
    const date::hh_mm_ss<milliseconds> tod {rest};
    char buffer[48];
    // Every field has a fixed width, from the largest unit to the smallest, so comparing two such
    // texts as strings follows time order.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(tod.hours().count()),
        static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()),
        static_cast<int>(tod.subseconds().count()));
    return buffer;
}

std::optional<Instant> parseCacheTimestamp(std::string_view text)
{
    const auto f = readDateTime(text, ' ');
    int millis = 0;
    // 23 is the 19 shared characters, the point and exactly three digits.
    if (!f || text.size() != 23 || text[19] != '.' || !readDigits(text, 20, 3, millis))
        return std::nullopt;
    const auto base = civil(f->y, f->mo, f->d, f->h, f->mi, f->s);
    if (!base)
        return std::nullopt;
    // Dividing by a double keeps the fraction: 250 adds 0.25 s, where integer division would add
    // 0.
    return Instant {Seconds {static_cast<double>(base->time_since_epoch().count()) + millis / 1000.0}};
}

} // namespace vesk
