#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "model/Instant.h"
#include "text/Json.h"

namespace vesk {

// What the limiter knows of the searches sent with one token: when the recent ones were let through, and the
// hold that the token's replies announced. Kept by token id (never the value) so that a new process honours
// what the last one knew.
struct SearchHistory {
    std::vector<Instant> sent;
    std::optional<Instant> blockedUntil;

    bool operator==(const SearchHistory&) const = default;

    // {"sent": [seconds since 2001-01-01, ...], "blockedUntil": seconds}; decoding is strict (DecodingError).
    static SearchHistory fromJson(const Json& json);
    Json toJson() const;
};

// Keeps every issue-search request of the process within 28 per sliding 60 seconds, and holds requests while
// GitHub reports that none remain. Clock and sleeper are injected so tests drive time by hand.
class SearchRateLimiter {
public:
    using Clock = std::function<Instant()>;
    // Waits the given time; throws (the stop's error) when the stop token is triggered.
    using Sleeper = std::function<void(Seconds wait, std::stop_token stop)>;
    // Every token's history after each change, in the order of the changes.
    using Histories = std::map<std::string, SearchHistory>;
    using Journal = std::function<void(const Histories& byTokenID)>;

    static constexpr int requestsPerWindow = 28;
    static constexpr Seconds window {60.0};
    static constexpr Seconds minimumSleep {0.05};
    // A reset announced further ahead than this (or not finite) is taken as this far ahead, so that one bad
    // header cannot stop searching indefinitely.
    static constexpr Seconds longestBlock {3600.0};

    SearchRateLimiter(Clock now, Sleeper sleep);

    // Returns when one more search may be sent and records it as sent now, with the token it is sent with.
    // Throws only what the sleeper throws; nothing is recorded then.
    void acquire(std::stop_token stop = {}, const std::string& tokenID = {});
    // Updates the hold from a search reply's remaining count and reset time.
    void observe(
        std::optional<std::int64_t> remaining, std::optional<Instant> resetAt, const std::string& tokenID = {});
    int requestsInWindow() const;

    // Starts from what an earlier process knew: its searches of the last window count, and a hold still ahead
    // holds. A token's history is left out whole when it cannot be what this limiter wrote: a search dated
    // more than a window ahead of the clock, more searches than a window lets through, or a hold further
    // ahead than the longest one.
    void restore(const Histories& byTokenID);
    // Called after every change, outside the limiter's lock, never two at once.
    void setJournal(Journal journal);

private:
    struct Sent {
        Instant at;
        std::string tokenID;
    };
    Histories historiesLocked(Instant now) const;
    void record();

    Clock now_;
    Sleeper sleep_;
    mutable std::mutex mutex_; // never held while sleeping or writing the journal
    std::deque<Sent> sent_;
    std::optional<Instant> blockedUntil_;
    std::string blockedBy_;
    std::mutex journalMutex_; // keeps the journal's writes in the order of the changes
    Journal journal_;
};

} // namespace vesk
