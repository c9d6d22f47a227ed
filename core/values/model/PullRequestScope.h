#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/CalendarDay.h"
#include "model/DailyCount.h"
#include "model/Metric.h"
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
    std::vector<DailyCount> series(const std::vector<CalendarDay>& days, const std::vector<PullRequestRecord>& records,
        std::optional<Instant> coveredFrom) const;

    // The pull requests that make up one day's count, newest first.
    std::vector<PullRequestRecord> evidence(const CalendarDay& on, const std::vector<PullRequestRecord>& in) const;

    bool operator==(const PullRequestScope&) const = default;

private:
    bool includes(const PullRequestRecord& record) const;

    Metric metric_;
    std::set<std::string> repositories_;
    TimeZone timeZone_;
};

} // namespace vesk
