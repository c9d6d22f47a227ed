#pragma once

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
    // Every zone identifier the system tzdata holds, sorted.
    static std::vector<std::string> knownIdentifiers();

    const std::string& identifier() const { return identifier_; }

    int secondsFromGMT(Instant instant) const;
    LocalDateTime localTime(Instant instant) const;
    // The first instant that exists on a local date (its midnight, or the end of a gap over midnight).
    Instant startOfDay(int year, int month, int day) const;

    bool operator==(const TimeZone& other) const { return identifier_ == other.identifier_; }

private:
    TimeZone(std::string identifier, const date::time_zone* zone)
        : identifier_(std::move(identifier))
        , zone_(zone)
    { }

    std::string identifier_;
    const date::time_zone* zone_; // owned by the tz database, lives for the process
};

} // namespace vesk
