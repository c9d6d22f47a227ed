#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Instant.h"

namespace vesk {

// One line of the time-zone picker: a zone identifier turned into the texts the picker shows and searches.
// Offset and name are fixed when the choice is made (a choice made in winter keeps its winter offset).
struct TimeZoneChoice {
    std::string id; // IANA identifier, such as "Europe/Paris"
    std::string city; // last part, "_" as spaces ("New York")
    std::string region; // other parts joined with " · " ("America · Argentina")
    std::string offset; // offsetLabel(offsetSeconds)
    int offsetSeconds = 0;
    std::optional<std::string> name; // localized generic name ("Central European Time")

    // The choice for a zone the tzdata knows, at a reference instant, named in a locale ("en_US", "de-DE").
    static std::optional<TimeZoneChoice> make(std::string_view identifier, Instant at, std::string_view locale);
    // Choices for the offered identifiers, by offset, then city.
    static std::vector<TimeZoneChoice> all(Instant at, std::string_view locale);
    // Choices for the given identifiers (unknown ones left out), by offset, then city, else in the given order.
    static std::vector<TimeZoneChoice> all(
        Instant at, std::string_view locale, const std::vector<std::string>& identifiers);
    // "GMT", "GMT+2", "GMT−5" (U+2212), "GMT+5:30"; seconds are dropped.
    static std::string offsetLabel(int seconds);

    // The identifiers the picker offers: the tzdata's zones by country (zone.tab, current names only) plus UTC,
    // among those the tzdata knows; sorted.
    static std::vector<std::string> offeredIdentifiers();
    // The same from a zone.tab text and the known identifiers; without any zone.tab line, the known
    // identifiers in the geographic areas.
    static std::vector<std::string> offeredIdentifiers(
        std::string_view zoneTab, const std::vector<std::string>& knownIdentifiers);

    // "Paris · GMT+1".
    std::string summary() const;
    // Whether every word of the search text occurs in the choice's texts (case, diacritics, "_", "/",
    // the minus sign and "GMT" against "UTC" ignored).
    bool matches(std::string_view query) const;

    // matches() in two halves for a list narrowed keystroke by keystroke: every choice's key normalised once
    // when the list opens, only the query's words on each keystroke. matches(q) is
    // keyMatches(searchKey(), searchWords(q)).
    std::string searchKey() const;
    static std::vector<std::string> searchWords(std::string_view query);
    static bool keyMatches(std::string_view key, const std::vector<std::string>& words);

    bool operator==(const TimeZoneChoice&) const = default;
};

} // namespace vesk
