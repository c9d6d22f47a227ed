/*
 * Decodes the calendar reply from the outside in. CalendarData::fromJson starts at the user, and
 * each level checks that it was given an object and hands its field to the next type, until Day
 * reads the two plain values. Only the user is optional.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "github/WireDecoding.h"

namespace vesk {

// The payload of the contribution-calendar query, a chain of single-field objects down to the days.
struct CalendarData {
    struct Day {
        std::string date; // "YYYY-MM-DD", parsed by the client
        std::int64_t contributionCount = 0;

        // Braced initialisers are evaluated left to right, so when both fields are bad the date is
        // the one reported.
        static Day fromJson(const Json& j)
        {
            json::requireObject(j);
            return {json::required<std::string>(j, "date"), json::required<std::int64_t>(j, "contributionCount")};
        }
    };
    struct Week {
        std::vector<Day> contributionDays;

        static Week fromJson(const Json& j)
        {
            json::requireObject(j);
            return {wire::recordList<Day>(j, "contributionDays")};
        }
    };
    struct Calendar {
        std::vector<Week> weeks;

        static Calendar fromJson(const Json& j)
        {
            json::requireObject(j);
            return {wire::recordList<Week>(j, "weeks")};
        }
    };
    struct Collection {
        Calendar contributionCalendar;

        static Collection fromJson(const Json& j)
        {
            json::requireObject(j);
            return {wire::record<Calendar>(j, "contributionCalendar")};
        }
    };
    struct User {
        Collection contributionsCollection;

        static User fromJson(const Json& j)
        {
            json::requireObject(j);
            return {wire::record<Collection>(j, "contributionsCollection")};
        }
    };

    // Absent when GitHub knows no user by that login.
    std::optional<User> user;

    // A reply without a user still decodes; GitHubClient::contributionCalendar then turns the
    // empty user into notFound.
    static CalendarData fromJson(const Json& j)
    {
        json::requireObject(j);
        return {wire::optionalRecord<User>(j, "user")};
    }
};

} // namespace vesk
