#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Instant.h"

namespace date {
class time_zone;
}

namespace vesk {

// A local date and wall-clock time in some zone.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 5; // 1 = Sunday ... 7 = Saturday
    auto operator<=>(const LocalDateTime&) const = default;
};

// An IANA time zone over the system tzdata (never ICU's built-in rules).
class TimeZone {
public:
    // A zone by its IANA identifier; no value when the system tzdata knows none.
    static std::optional<TimeZone> named(std::string_view identifier);
    static bool isKnown(std::string_view identifier);
    static TimeZone utc();
    // The process's zone: $TZ when it names a known zone, else the system's, else UTC.
    static TimeZone current();
    // The zone a link such as /etc/localtime names by its target below a zoneinfo folder, when the tzdata knows it.
    static std::optional<TimeZone> linkedBy(const std::string& path);
    // Whether the system tzdata holds two identifiers as one zone: the same identifier, or one a link of the other
    // (Etc/UTC and UTC, Asia/Calcutta and Asia/Kolkata).
    static bool isSameZone(std::string_view a, std::string_view b);
    // Every zone identifier the system tzdata holds, sorted.
    static std::vector<std::string> knownIdentifiers();
    // Loads the tz database now rather than at the first lookup (its first load walks every folder of the
    // system's zone data), so that a thread can take that off the path of a start. Safe on any thread.
    static void preload();

    const std::string& identifier() const { return identifier_; }

    int secondsFromGMT(Instant instant) const;
    LocalDateTime localTime(Instant instant) const;
    // The first instant that exists on a local date (its midnight, or the end of a gap over midnight).
    Instant startOfDay(int year, int month, int day) const;

    bool operator==(const TimeZone& other) const { return identifier_ == other.identifier_; }

    // The calendar's first and last whole seconds (0001-01-02T00:00:00Z, 9999-12-31T23:59:59Z): instants beyond
    // them are held to them, so that every local date is one CalendarDay accepts (a day of year 1 is kept free
    // so that no offset leaves it).
    static constexpr double kFirstZonedSecond = -62135510400.0;
    static constexpr double kLastZonedSecond = 253402300799.0;

    // Local dates of many instants within a range of dates: the zone's offsets around those dates are looked up
    // once, so that each instant costs a comparison or two instead of a lookup in the tz database.
    class LocalDays {
    public:
        // For the local dates `first` through `last`, in days since 1970-01-01.
        LocalDays(const TimeZone& zone, std::int64_t first, std::int64_t last);

        // Said of an instant whose local date lies outside the range.
        static constexpr std::int64_t outside = std::numeric_limits<std::int64_t>::min();

        // The local date of `instant` (the one localTime gives) in days since 1970-01-01 when it lies between
        // first and last, else `outside`. Inline and without optionals: a series dates every stored record.
        std::int64_t dayNumber(Instant instant) const
        {
            const double at = instant.time_since_epoch().count();
            if (!(at >= static_cast<double>(from_) && at < static_cast<double>(until_))) {
                // Only instants beyond the calendar, held to its ends, can still land inside.
                if (at > kFirstZonedSecond && at < kLastZonedSecond)
                    return outside;
                return heldDayNumber(instant);
            }
            // Truncating and stepping back is floor here, without a call into the maths library.
            auto s = static_cast<std::int64_t>(at);
            s -= static_cast<double>(s) > at ? 1 : 0;
            std::size_t span = spans_.size() - 1;
            while (spans_[span].begin > s)
                --span;
            const std::int64_t local = s + spans_[span].offset;
            const std::int64_t day = local / 86400 - (local % 86400 < 0 ? 1 : 0);
            return day < first_ || day > last_ ? outside : day;
        }

    private:
        std::int64_t heldDayNumber(Instant instant) const;

        struct Span {
            std::int64_t begin; // whole seconds since 1970, the span being [begin, next span's begin)
            std::int64_t offset;
        };
        std::int64_t first_;
        std::int64_t last_;
        std::int64_t from_;
        std::int64_t until_;
        std::vector<Span> spans_;
    };

private:
    TimeZone(std::string identifier, const date::time_zone* zone)
        : identifier_(std::move(identifier))
        , zone_(zone)
    { }

    std::string identifier_;
    const date::time_zone* zone_; // owned by the tz database, lives for the process
};

} // namespace vesk
