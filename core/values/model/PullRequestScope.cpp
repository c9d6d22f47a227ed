#include "model/PullRequestScope.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "text/Text.h"

namespace vesk {

namespace {

std::set<std::string> lowercasedAll(const std::set<std::string>& names)
{
    std::set<std::string> out;
    for (const auto& name : names)
        out.insert(text::lowercased(name));
    return out;
}

} // namespace

PullRequestScope::PullRequestScope(Metric metric, const std::set<std::string>& repositories, TimeZone timeZone)
    : metric_(metric)
    , repositories_(lowercasedAll(repositories))
    , timeZone_(std::move(timeZone))
{
    // Callers choose the metric by requiresToken first; reaching this is a programming error.
    if (!requiresToken(metric))
        std::abort();
}

bool PullRequestScope::includes(const PullRequestRecord& record) const
{
    return repositories_.empty() || repositories_.contains(text::lowercased(record.repository));
}

std::vector<DailyCount> PullRequestScope::series(const std::vector<CalendarDay>& days,
    const std::vector<PullRequestRecord>& records, std::optional<Instant> coveredFrom) const
{
    std::unordered_map<CalendarDay, std::int64_t> counts;
    if (coveredFrom) {
        for (const auto* record : PullRequestRecord::firstOfEachID(records)) {
            if (!includes(*record))
                continue;
            if (const auto at = record->timestamp(metric_))
                ++counts[CalendarDay::containing(*at, timeZone_)];
        }
    }

    std::vector<DailyCount> out;
    out.reserve(days.size());
    for (const auto& day : days) {
        std::optional<std::int64_t> count;
        if (coveredFrom && day.start(timeZone_) >= *coveredFrom) {
            const auto it = counts.find(day);
            count = it == counts.end() ? 0 : it->second;
        }
        out.push_back(DailyCount {day, count});
    }
    return out;
}

std::vector<PullRequestRecord> PullRequestScope::evidence(
    const CalendarDay& on, const std::vector<PullRequestRecord>& in) const
{
    // An instant lies on the day exactly when it falls between the day's first instant and the next day's.
    const Instant from = on.start(timeZone_);
    const Instant until = on.adding(1).start(timeZone_);
    std::vector<std::pair<Instant, const PullRequestRecord*>> kept;
    for (const auto* record : PullRequestRecord::firstOfEachID(in)) {
        const auto at = record->timestamp(metric_);
        if (at && *at >= from && *at < until && includes(*record))
            kept.emplace_back(*at, record);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<PullRequestRecord> out;
    out.reserve(kept.size());
    for (const auto& entry : kept)
        out.push_back(*entry.second);
    return out;
}

} // namespace vesk
