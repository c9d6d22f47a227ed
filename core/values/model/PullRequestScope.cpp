/*
 * Counts pull requests per local day and lists the ones behind a single day's count. series drops
 * repeated ids and feeds the rest to a Tally, which turns each instant into a day number, finds
 * that day's slot and raises its count if the repository is included. evidence instead compares
 * instants with the day's two bounds, so both paths must agree on dating, inclusion and the first
 * record of each id. Repository names are lower-cased when the scope is built and again at lookup.
 */
#include "model/PullRequestScope.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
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

// The stored names are already lower-case, so only the argument needs lowering; an empty set
// answers before that work.
bool PullRequestScope::includes(std::string_view repository) const
{
    return repositories_.empty() || repositories_.contains(text::lowercased(repository));
}

std::vector<DailyCount> PullRequestScope::series(const std::vector<CalendarDay>& days,
    const std::vector<PullRequestRecord>& records, std::optional<Instant> coveredFrom) const
{
    Tally tally(*this, days);
    // Without a coverage start each day comes out absent whatever was counted, so the records are
    // not read at all.
    if (coveredFrom)
        for (const auto* record : PullRequestRecord::firstOfEachID(records))
            tally.add(*record);
    return tally.series(coveredFrom);
}

// The requested dates become sorted day numbers; each record is placed among them through the zone's offsets
// around those dates, and a repository's inclusion is decided once per spelling.
PullRequestScope::Tally::Tally(const PullRequestScope& scope, std::vector<CalendarDay> days)
    : scope_(scope)
    , days_(std::move(days))
{
    // With no days localDays_ stays empty, which makes add return at once; front and back below
    // need at least one entry.
    if (days_.empty())
        return;
    wanted_.reserve(days_.size());
    for (const auto& day : days_)
        wanted_.push_back(day.dayNumber());
    std::sort(wanted_.begin(), wanted_.end());
    // days_ keeps the caller's order and repeats while wanted_ does not: days numbered 5, 3, 5
    // give wanted_ 3, 5 and two counters, and both entries for 5 later read the same counter.
    wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
    counts_.assign(wanted_.size(), 0);
    localDays_.emplace(scope_.timeZone_, wanted_.front(), wanted_.back());
}

// Needs a non-empty wanted_ and, for the shortcut, a day number between its first and last
// entries. Days 10 to 13 are four entries with 13 - 10 = 3, so there are no gaps and day 12 is
// index 2 without a search. For 10 and 12 the difference 2 is not 1, so the search runs and day 11
// gives notWanted.
std::size_t PullRequestScope::Tally::indexOf(std::int64_t dayNumber) const
{
    if (wanted_.back() - wanted_.front() == static_cast<std::int64_t>(wanted_.size()) - 1)
        return static_cast<std::size_t>(dayNumber - wanted_.front());
    const auto it = std::lower_bound(wanted_.begin(), wanted_.end(), dayNumber);
    if (it == wanted_.end() || *it != dayNumber)
        return notWanted;
    return static_cast<std::size_t>(it - wanted_.begin());
}

void PullRequestScope::Tally::add(const PullRequestView& record)
{
    // Pointers and sentinels rather than optionals: this runs for every stored record.
    if (!localDays_)
        return;
    const Instant* at = scope_.metric_ == Metric::prsOpened ? &record.createdAt
        : record.mergedAt                                   ? &*record.mergedAt
                                                            : nullptr;
    if (at == nullptr)
        return;
    const auto dayNumber = localDays_->dayNumber(*at);
    if (dayNumber == TimeZone::LocalDays::outside)
        return;
    const auto index = indexOf(dayNumber);
    if (index == notWanted)
        return;
    // Checked last, so names are looked up only for records that fall on a wanted day. The key is
    // the spelling as it stands, so a repeated spelling is found without lower-casing it again.
    if (!scope_.repositories_.empty()) {
        auto it = inclusion_.find(record.repository);
        if (it == inclusion_.end())
            it = inclusion_.emplace(record.repository, scope_.includes(record.repository)).first;
        if (!it->second)
            return;
    }
    ++counts_[index];
}

std::vector<DailyCount> PullRequestScope::Tally::series(std::optional<Instant> coveredFrom) const
{
    std::vector<DailyCount> out;
    out.reserve(days_.size());
    for (const auto& day : days_) {
        std::optional<std::int64_t> count;
        // indexOf always finds a slot here, because wanted_ was built from these same days.
        if (coveredFrom && day.start(scope_.timeZone_) >= *coveredFrom)
            count = counts_[indexOf(day.dayNumber())];
        out.push_back(DailyCount {day, count});
    }
    return out;
}

std::vector<PullRequestRecord> PullRequestScope::evidence(
    const CalendarDay& on, const std::vector<PullRequestRecord>& in) const
{
    // An instant lies on the day exactly when it falls between the day's first instant and the next day's.
    const Instant from = on.start(timeZone_);
    // The next day's start is asked of the zone rather than adding 24 hours, as a day with a clock
    // change may last 23 or 25.
    const Instant until = on.adding(1).start(timeZone_);
    std::vector<std::pair<Instant, const PullRequestRecord*>> kept;
    for (const auto* record : PullRequestRecord::firstOfEachID(in)) {
        const auto at = record->timestamp(metric_);
        if (at && *at >= from && *at < until && includes(record->repository))
            kept.emplace_back(*at, record);
    }
    // Stable, so records with the same instant keep their input order.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<PullRequestRecord> out;
    out.reserve(kept.size());
    for (const auto& entry : kept)
        out.push_back(*entry.second);
    return out;
}

} // namespace vesk
