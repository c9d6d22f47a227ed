#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cache/CalendarSource.h"
#include "model/Instant.h"
#include "text/Json.h"

namespace vesk {

// The progress of syncing that the cache keeps beside its rows.
struct SyncState {
    std::optional<std::string> login; // the account whose data the cache holds
    std::optional<CalendarSource> calendarSource;
    std::optional<Instant> lastCalendarSync;
    std::optional<Instant> lastPullRequestSync; // last full replacement or merge
    std::optional<Instant> pullRequestCoverageStart;
    bool pullRequestResultsIncomplete = false;
    std::optional<Instant> lastFullPullRequestSync;
    std::map<std::string, Instant> pullRequestCheckpoints; // keyed by token id, chosen by the sync

    // Instants are numbers of seconds since 2001-01-01 00:00:00 UTC. Reading tolerates any missing or null key;
    // a value of the wrong type or an unknown calendar source throws DecodingError.
    static SyncState fromJson(const Json& j);
    // The state from the cache's stored text. Text that does not parse or decode throws DecodingError with
    // `kUnreadableMessage`, which says what to do, rather than the parser's own words.
    static SyncState fromStoredText(std::string_view text);
    static constexpr const char* kUnreadableMessage
        = "The sync progress stored in the measurement cache could not be read. Remove All Data in Settings to "
          "start over.";
    Json toJson() const;

    bool operator==(const SyncState&) const = default;
};

} // namespace vesk
