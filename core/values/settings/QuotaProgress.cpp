/*
 * Measures a day's quota by collecting the pull requests that count and taking their number, so
 * the count and its evidence agree.
 */
#include "settings/QuotaProgress.h"

#include <set>

#include "model/PullRequestScope.h"

namespace vesk {

QuotaProgress::QuotaProgress(const Goal& goal, const std::vector<std::string>& repositories,
    const std::vector<PullRequestRecord>& records, const CalendarDay& today, const TimeZone& timeZone,
    bool coverageComplete)
    : metric_(goal.metric)
    , target_(goal.target)
    , count_(0)
    , scopeLabel_(Goal::scopeLabel(repositories))
    , evidence_(PullRequestScope(goal.metric, std::set<std::string>(repositories.begin(), repositories.end()), timeZone)
                    .evidence(today, records))
    , coverageComplete_(coverageComplete)
{
    // Members are initialized in declaration order and count_ comes before evidence_, so the size
    // can be read only here in the body.
    count_ = static_cast<std::int64_t>(evidence_.size());
}

std::string QuotaProgress::headline() const
{
    return "Daily vesk quota: " + std::to_string(count_) + " / " + std::to_string(target_) + " "
        + std::string(unit(metric_));
}

} // namespace vesk
