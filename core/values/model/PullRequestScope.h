#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/CalendarDay.h"
#include "model/DailyCount.h"
#include "model/Metric.h"
#include "model/PackedPullRequests.h"
#include "model/PullRequestRecord.h"
#include "model/TimeZone.h"

namespace vesk {

// Which pull requests count (opened or merged, in which repositories) and on which local days.
class PullRequestScope {
public:
    // `metric` must be a pull-request metric: a scope for contributions stops the program. Repository names are
    // lower-cased; an empty set means every repository.
    PullRequestScope(Metric metric, const std::set<std::string>& repositories, TimeZone timeZone);

    Metric metric() const { return metric_; }
    const std::set<std::string>& repositories() const { return repositories_; }
    const TimeZone& timeZone() const { return timeZone_; }

    // One count per requested day. A day counts only when it lies wholly inside the covered period (its start
    // at or after `coveredFrom`); other days, and every day without a coverage start, are absent.
    // Only the first record of each id counts.
    std::vector<DailyCount> series(const std::vector<CalendarDay>& days, const std::vector<PullRequestRecord>& records,
        std::optional<Instant> coveredFrom) const;

    // The same series fed one record at a time, so that one pass over many records (or the cache's read
    // itself) can serve several scopes. Every record added counts: the caller adds each id once (the cache's
    // rows hold each id once, as it is their key).
    class Tally;

    // The pull requests that make up one day's count, newest first.
    std::vector<PullRequestRecord> evidence(const CalendarDay& on, const std::vector<PullRequestRecord>& in) const;

    bool operator==(const PullRequestScope&) const = default;

private:
    bool includes(std::string_view repository) const;

    Metric metric_;
    std::set<std::string> repositories_;
    TimeZone timeZone_;
};

class PullRequestScope::Tally {
public:
    Tally(const PullRequestScope& scope, std::vector<CalendarDay> days);
    void add(const PullRequestView& record);
    // What PullRequestScope::series gives for the records added.
    std::vector<DailyCount> series(std::optional<Instant> coveredFrom) const;

private:
    static constexpr std::size_t notWanted = static_cast<std::size_t>(-1);
    std::size_t indexOf(std::int64_t dayNumber) const;

    PullRequestScope scope_;
    std::vector<CalendarDay> days_;
    std::vector<std::int64_t> wanted_; // the days' numbers, sorted, each once
    std::vector<std::int64_t> counts_;
    std::optional<TimeZone::LocalDays> localDays_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> inclusion_; // per repository spelling
};

} // namespace vesk
