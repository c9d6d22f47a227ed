/*
 * Computes, from the settings and the cached measurements, the numbers, labels and notices that
 * are drawn for one moment. rebuild() fixes the days to cover and prepares the counters, then
 * passes the pull-request rows through them, either while the cache is being read or from contents
 * kept since an earlier read. Only after that pass does snapshotOf() turn the counts into chart
 * points, panels, notices and quota progress. A day's count may be nullopt, which stands for
 * unknown and not for zero. Contents that belong to another login are swapped for empty ones
 * before anything is derived from them.
 */
#include "snapshot/SnapshotBuilder.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/ContributionSeries.h"
#include "model/MeasurementError.h"
#include "model/MovingAverage.h"
#include "model/PullRequestScope.h"
#include "settings/QuotaProgress.h"
#include "snapshot/SnapshotNotices.h"
#include "text/Text.h"
#include "text/TimeText.h"

namespace vesk {

namespace {

// Takes the place of the stored calendar when the cache belongs to another account; being a named
// constant, it can be bound by reference just like the real one.
const CalendarCounts noCalendar;

// The days one build shows: n = max(range + window, 90) days ending today in the settings' zone.
struct Frame {
    // The window is added to the range so that the first day shown has earlier days to average
    // over. A range of 30 with a window of 7 needs 37 days, so the minimum of 90 applies and days
    // runs from today - 89 to today; 365 with 7 gives 372.
    explicit Frame(const DashboardSettings& settings, Instant now)
        : zone(settings.timeZone())
        , today(CalendarDay::containing(now, zone))
        // Stored values are bounded so that a hand-edited file can neither reach before year 1 nor overflow.
        , rangeDays(settings.effectiveRangeDays())
        , averageWindow(settings.effectiveAverageWindow())
        , days(CalendarDay::range(
              today.adding(1 - std::max<std::int64_t>(rangeDays + averageWindow, WidgetSettings::minimumHistoryDays)),
              today))
    { }

    // Members are initialised in this order: today needs zone, and days needs today and both
    // numbers, so days must stay last.
    TimeZone zone;
    CalendarDay today;
    std::int64_t rangeDays;
    std::int64_t averageWindow;
    std::vector<CalendarDay> days;
};

// What one build counts from the pull requests: each pull-request metric it shows once (the dashboard's and the
// panels' alike) and today's records under the quota's metric. It is set up before the rows are read, so that the
// cache's read can hand it each row while the row is fresh in memory. The rows are the cache's, each id once.
class Counting {
public:
    // The quota's bounds are the starts of two calendar days rather than 24 hours apart, so a day
    // on which the clocks change is still covered exactly.
    Counting(const DashboardSettings& settings, const Frame& frame, bool tokenUsable)
        : frame_(frame)
        , quotaFrom_(frame.today.start(frame.zone))
        , quotaUntil_(frame.today.adding(1).start(frame.zone))
    {
        // Without a token nothing is set up: countsRecords() is false, add() has no effect, and
        // series() reports every pull-request metric as unknown.
        if (!tokenUsable)
            return;
        const std::set<std::string> repositories(settings.repositories.begin(), settings.repositories.end());
        // The set merges equal choices, so a metric shown by the dashboard and by two panels is
        // tallied once per row, not three times.
        std::set<Metric> metrics {settings.metric};
        for (const WidgetSize size : allCases<WidgetSize>())
            metrics.insert(settings.widgets[size].metric);
        for (const auto metric : metrics)
            if (requiresToken(metric))
                tallies_.emplace_back(
                    metric, PullRequestScope::Tally(PullRequestScope(metric, repositories, frame.zone), frame.days));
        // The quota's metric is kept apart from the tallies because a goal may use one that no
        // chart shows.
        if (settings.goal && settings.goal->isValid())
            quotaMetric_ = settings.goal->metric;
    }

    // False means that the rows need not be visited at all, which lets rebuild() skip the per-row
    // work.
    bool countsRecords() const { return !tallies_.empty() || quotaMetric_; }

    void add(const PullRequestView& record)
    {
        for (auto& tally : tallies_)
            tally.second.add(record);
        if (!quotaMetric_)
            return;
        // Opened pull requests go by creation time and every other quota metric by merge time, so
        // an unmerged one has no instant and is passed over.
        const Instant* at = *quotaMetric_ == Metric::prsOpened ? &record.createdAt
            : record.mergedAt                                  ? &*record.mergedAt
                                                               : nullptr;
        // The interval is half open: a record stamped exactly at tomorrow's midnight belongs to
        // tomorrow, so no record can fall into two days.
        if (at != nullptr && *at >= quotaFrom_ && *at < quotaUntil_)
            quota_.push_back(record.record());
    }

    // Call this only after all rows were added. The coverage start is passed in here because it
    // belongs to the sync state, which arrives with the same read as the rows.
    std::vector<DailyCount> series(Metric metric, const SyncState& state, const CalendarCounts& calendar) const
    {
        if (metric == Metric::contributions)
            return ContributionSeries::series(frame_.days, calendar);
        for (const auto& [counted, tally] : tallies_)
            if (counted == metric)
                return tally.series(state.pullRequestCoverageStart);
        // A metric without a tally still gets one entry per day, so charts keep their full width
        // and show the days as unknown.
        std::vector<DailyCount> out;
        out.reserve(frame_.days.size());
        for (const auto& day : frame_.days)
            out.push_back({day, std::nullopt});
        return out;
    }

    // In the order of the cache's sorted read (by creation, then storage), so that the quota lists them as it
    // would from every stored record.
    std::vector<PullRequestRecord> quotaRecords() const
    {
        auto out = quota_;
        // Stability matters for records created at the same instant: they keep the order in which
        // add() received them.
        std::stable_sort(out.begin(), out.end(),
            [](const PullRequestRecord& a, const PullRequestRecord& b) { return a.createdAt < b.createdAt; });
        return out;
    }

private:
    // Held by reference, so the frame must outlive this object.
    const Frame& frame_;
    std::vector<std::pair<Metric, PullRequestScope::Tally>> tallies_;
    std::optional<Metric> quotaMetric_;
    Instant quotaFrom_;
    Instant quotaUntil_;
    std::vector<PullRequestRecord> quota_;
};

DashboardSnapshot::Point pointOf(const DailyCount& count, std::optional<double> average, const CalendarDay& today)
{
    return {count.day, count.count, average, count.day == today};
}

// The frame's last day is today, so this is today's count. It is nullopt both for an empty series
// and for a day whose count is unknown.
std::optional<std::int64_t> lastCount(const std::vector<DailyCount>& series)
{
    return series.empty() ? std::nullopt : series.back().count;
}

// Gives how many of the latest days a panel draws. Zero leaves the small panel with its count
// alone, while the large one depends on its chart style, because a grid's length varies with
// today's weekday.
std::size_t panelWindow(
    WidgetSize size, const WidgetPanelSettings& panel, const CalendarDay& today, std::int64_t firstWeekday)
{
    switch (size) {
    case WidgetSize::small:
        return 0;
    case WidgetSize::medium:
        return WidgetSettings::stripDays;
    case WidgetSize::large:
        break;
    }
    if (panel.chartStyle == ChartStyle::grid)
        return static_cast<std::size_t>(WidgetSettings::calendarDays(today, static_cast<int>(firstWeekday)));
    for (const auto window : WidgetSettings::windows)
        if (panel.windowDays == window)
            return static_cast<std::size_t>(window);
    // A stored width that is not among the offered windows, as a hand-edited file may hold, falls
    // back to 90 days.
    return 90;
}

DashboardSnapshot snapshotOf(const DashboardSettings& settings, const MeasurementCache::Contents& contents,
    const Frame& frame, const Counting& counting, bool tokenUsable, const std::vector<std::string>& problems,
    Instant now, std::int64_t firstWeekday, std::string_view locale)
{
    // Logins differing only in case are the same account, so "Octocat" matches "octocat". A cache
    // that records no login is also accepted as it stands.
    const bool holds = !contents.state.login || text::equalsIgnoringCase(*contents.state.login, settings.login);
    // The empty state also removes the sync times, calendar source and coverage start, so none of
    // the other account's details reach the labels.
    const SyncState state = holds ? contents.state : SyncState {};
    const auto& zone = frame.zone;
    const auto& today = frame.today;
    const auto rangeDays = frame.rangeDays;
    const auto averageWindow = frame.averageWindow;

    std::vector<std::string> notices;
    // Another account's rows count for nothing.
    std::optional<Counting> nothingCounted;
    if (!holds)
        nothingCounted.emplace(settings, frame, tokenUsable);
    const auto& counts = holds ? counting : *nothingCounted;
    const auto& calendar = holds ? contents.calendar : noCalendar;
    if (!holds)
        notices.push_back(SnapshotBuilder::notSyncedNotice(settings.login));
    notices.insert(notices.end(), problems.begin(), problems.end());
    const bool coverage = tokenUsable && !state.pullRequestResultsIncomplete;

    // Each metric's series is computed once and shared. The map must keep its elements in place:
    // `series` below is a reference that stays in use while the panels insert further metrics.
    std::map<Metric, std::vector<DailyCount>> seriesByMetric;
    const auto seriesOf = [&](Metric metric) -> const std::vector<DailyCount>& {
        auto found = seriesByMetric.find(metric);
        if (found == seriesByMetric.end())
            found = seriesByMetric.emplace(metric, counts.series(metric, state, calendar)).first;
        return found->second;
    };
    const auto& series = seriesOf(settings.metric);
    const auto& goal = settings.goal;

    DashboardSnapshot snapshot;
    std::optional<Instant> lastSync;
    // The main metric decides which sync time counts. Without a usable token a pull-request metric
    // leaves lastSync unset, so no stale notice can appear beside the request for a token.
    if (requiresToken(settings.metric)) {
        if (tokenUsable) {
            snapshot.sourceLabel = "GitHub search API";
            snapshot.scopeLabel = Goal::scopeLabel(settings.repositories);
            lastSync = state.lastPullRequestSync;
            if (state.pullRequestResultsIncomplete)
                notices.emplace_back(
                    "Some PRs may be missing (incomplete search or a failed token), so counts may be low.");
        } else {
            snapshot.sourceLabel = "Needs a GitHub token";
            notices.push_back(SnapshotNotices::tokenNeeded(settings.metric));
        }
    } else {
        snapshot.sourceLabel = state.calendarSource ? std::string(label(*state.calendarSource)) : "Not synced yet";
        snapshot.scopeLabel = "Account-wide";
        lastSync = state.lastCalendarSync;
        if (state.calendarSource == CalendarSource::profilePage)
            notices.emplace_back("Username only: read from your public profile page. Add a token for PR stats.");
    }
    // The comparison is strict: with the limit at 2700 seconds, data exactly 45 minutes old is
    // still fresh. Data never synced gets no stale notice.
    if (lastSync && now - *lastSync > SnapshotBuilder::staleAfter)
        notices.push_back("Data is stale; last synced " + text::formatRelative(*lastSync, now, locale) + ".");

    // Today can still grow, so it never enters an average.
    std::vector<std::optional<double>> averages(series.size());
    // With a window below 1 every average stays nullopt. Otherwise the whole series is averaged,
    // not just the shown part, so the first shown days can draw on hidden ones.
    if (averageWindow >= 1) {
        std::vector<std::optional<std::int64_t>> input;
        input.reserve(series.size());
        for (const auto& count : series)
            input.push_back(count.day == today ? std::nullopt : count.count);
        try {
            averages = MovingAverage::trailing(input, averageWindow);
        } catch (const MeasurementError&) {
            // A failed calculation costs only the averages; the counts are still drawn. The length
            // must match the series, since both are indexed together below.
            averages.assign(series.size(), std::nullopt);
        }
    }
    // With 90 days in the series and a range of 30, indexes 60 to 89 are shown. The minimum keeps
    // the unsigned subtraction from wrapping.
    const std::size_t shown = std::min(series.size(), static_cast<std::size_t>(rangeDays));
    for (std::size_t i = series.size() - shown; i < series.size(); ++i)
        snapshot.points.push_back(pointOf(series[i], averages[i], today));

    for (const WidgetSize size : allCases<WidgetSize>()) {
        const auto& panelSettings = settings.widgets[size];
        const auto& panelSeries = seriesOf(panelSettings.metric);
        DashboardSnapshot::Widget panel;
        panel.size = size;
        panel.headline = panelSettings.headline;
        panel.metric = panelSettings.metric;
        panel.chartStyle = panelSettings.chartStyle;
        const std::size_t window = std::min(panelWindow(size, panelSettings, today, firstWeekday), panelSeries.size());
        for (std::size_t i = panelSeries.size() - window; i < panelSeries.size(); ++i)
            panel.points.push_back(pointOf(panelSeries[i], std::nullopt, today));
        // Taken from the full series rather than the panel's points, because the small panel has
        // none.
        panel.todayCount = lastCount(panelSeries);
        snapshot.widgets.push_back(std::move(panel));
    }

    snapshot.tier = tokenUsable ? SnapshotTier::token : SnapshotTier::usernameOnly;
    if (goal) {
        // The missing token is reported even for an invalid goal. With a token, an invalid goal or
        // another account's cache simply yields no quota.
        if (!tokenUsable) {
            notices.push_back(SnapshotNotices::quotaTokenNeeded());
        } else if (goal->isValid() && holds) {
            const QuotaProgress progress(*goal, settings.repositories, counts.quotaRecords(), today, zone, coverage);
            DashboardSnapshot::Quota quota;
            quota.headline = progress.headline();
            quota.count = progress.count();
            quota.target = progress.target();
            quota.unit = std::string(unit(goal->metric));
            quota.scopeLabel = progress.scopeLabel();
            quota.isReached = progress.isReached();
            quota.coverageComplete = progress.coverageComplete();
            for (const auto& record : progress.evidence())
                quota.evidence.push_back(
                    {record.id, record.number, record.title, record.repository, record.url, record.isDraft});
            snapshot.quota = std::move(quota);
        }
    }

    snapshot.generatedAt = now;
    snapshot.login = settings.login;
    snapshot.metric = settings.metric;
    snapshot.chartStyle = settings.chartStyle;
    // These are the numbers as set, not the bounded ones from the frame, so rangeDays may differ
    // from the number of points.
    snapshot.rangeDays = settings.rangeDays;
    snapshot.averageWindow = settings.averageWindow;
    snapshot.todayCount = snapshot.points.empty() ? std::nullopt : snapshot.points.back().count;
    snapshot.lastSuccessfulSync = lastSync;
    // Two failures with one message (the calendar's and a token's, offline) are one notice.
    snapshot.notices = SnapshotNotices::withoutRepeats(std::move(notices));
    snapshot.theme = settings.theme;
    snapshot.appearance = settings.appearance;
    return snapshot;
}

} // namespace

std::string SnapshotBuilder::notSyncedNotice(std::string_view login)
{
    return "No data for @" + std::string(login) + " yet. It appears after the next sync.";
}

DashboardSnapshot SnapshotBuilder::build(const DashboardSettings& settings, const MeasurementCache& cache,
    bool tokenUsable, const std::vector<std::string>& problems, Instant now, std::int64_t firstWeekday,
    std::string_view locale)
{
    // A new builder has nothing kept, so this path reads the cache whenever a login is set.
    return SnapshotBuilder().rebuild(settings, cache, tokenUsable, problems, now, firstWeekday, locale);
}

DashboardSnapshot SnapshotBuilder::rebuild(const DashboardSettings& settings, const MeasurementCache& cache,
    bool tokenUsable, const std::vector<std::string>& problems, Instant now, std::int64_t firstWeekday,
    std::string_view locale)
{
    if (settings.login.empty())
        return DashboardSnapshot::placeholder();
    const Frame frame(settings, now);
    Counting counting(settings, frame, tokenUsable);
    if (!kept_ || kept_->version != cache.version()) {
        // Dropped before the read, so that an exception cannot leave outdated contents behind for
        // the next call.
        kept_.reset();
        if (counting.countsRecords())
            kept_ = std::make_shared<const MeasurementCache::Contents>(
                cache.contents([&counting](const PullRequestView& record) { counting.add(record); }));
        else
            kept_ = std::make_shared<const MeasurementCache::Contents>(cache.contents());
    } else if (counting.countsRecords()) {
        for (const auto& record : kept_->pullRequests)
            counting.add(record);
    }
    return snapshotOf(settings, *kept_, frame, counting, tokenUsable, problems, now, firstWeekday, locale);
}

} // namespace vesk
