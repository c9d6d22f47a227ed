#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/CalendarDay.h"
#include "model/Metric.h"
#include "model/PullRequestRecord.h"
#include "model/TimeZone.h"
#include "settings/Goal.h"

namespace vesk {

// Today's count of the goal's metric against its target, with the pull requests that make up the count.
class QuotaProgress {
public:
    // `goal` must count pull requests (callers check Goal::isValid first); a goal of contributions stops the
    // program. Coverage of the cache plays no part in the count: `coverageComplete` says whether it can be trusted.
    QuotaProgress(const Goal& goal, const std::vector<std::string>& repositories,
        const std::vector<PullRequestRecord>& records, const CalendarDay& today, const TimeZone& timeZone,
        bool coverageComplete);

    Metric metric() const { return metric_; }
    std::int64_t target() const { return target_; }
    std::int64_t count() const { return count_; }
    const std::string& scopeLabel() const { return scopeLabel_; }
    // Today's pull requests in the selected repositories, newest first.
    const std::vector<PullRequestRecord>& evidence() const { return evidence_; }
    bool coverageComplete() const { return coverageComplete_; }

    // "Daily vesk quota: 2 / 3 authored PRs merged".
    std::string headline() const;
    bool isReached() const { return coverageComplete_ && count_ >= target_; }

    bool operator==(const QuotaProgress&) const = default;

private:
    Metric metric_;
    std::int64_t target_;
    std::int64_t count_;
    std::string scopeLabel_;
    std::vector<PullRequestRecord> evidence_;
    bool coverageComplete_;
};

} // namespace vesk
