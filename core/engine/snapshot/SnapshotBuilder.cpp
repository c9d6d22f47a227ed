#include "snapshot/SnapshotBuilder.h"

#include <map>
#include <set>

#include "model/ContributionSeries.h"
#include "model/MeasurementError.h"
#include "model/MovingAverage.h"
#include "model/PullRequestScope.h"
#include "settings/QuotaProgress.h"
#include "text/TimeText.h"

namespace vesk::SnapshotBuilder {

namespace {

// What one build reads once and shares between the dashboard series and the widget panels.
struct Inputs {
    const DashboardSettings& settings;
    bool tokenUsable;
    const SyncState& state;
    const TimeZone& zone;
    const std::vector<CalendarDay>& days;
    const std::vector<PullRequestRecord>& records;
    const CalendarCounts& calendar;
};

std::vector<DailyCount> seriesOf(Metric metric, const Inputs& in)
{
    if (metric == Metric::contributions)
        return ContributionSeries::series(in.days, in.calendar);
    if (!in.tokenUsable) {
        std::vector<DailyCount> empty;
        empty.reserve(in.days.size());
        for (const auto& day : in.days)
            empty.push_back({day, std::nullopt});
        return empty;
    }
    const std::set<std::string> repositories(in.settings.repositories.begin(), in.settings.repositories.end());
    return PullRequestScope(metric, repositories, in.zone)
        .series(in.days, in.records, in.state.pullRequestCoverageStart);
}

DashboardSnapshot::Point pointOf(const DailyCount& count, std::optional<double> average, const CalendarDay& today)
{
    return {count.day, count.count, average, count.day == today};
}

std::optional<std::int64_t> lastCount(const std::vector<DailyCount>& series)
{
    return series.empty() ? std::nullopt : series.back().count;
}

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
    return 90;
}

} // namespace

std::string tokenNeededNotice(Metric metric)
{
    return std::string(title(metric)) + " needs a GitHub token. Add one in Settings.";
}

std::string notSyncedNotice(std::string_view login)
{
    return "No data for @" + std::string(login) + " yet. It appears after the next sync.";
}

DashboardSnapshot build(const DashboardSettings& settings, const MeasurementCache& cache, bool tokenUsable,
    const std::vector<std::string>& problems, Instant now, std::int64_t firstWeekday, std::string_view locale)
{
    if (settings.login.empty())
        return DashboardSnapshot::placeholder();

    const bool holds = cache.holds(settings.login);
    const SyncState state = holds ? cache.syncState() : SyncState {};
    const TimeZone zone = settings.timeZone();
    const CalendarDay today = CalendarDay::containing(now, zone);

    // Stored values are bounded so that a hand-edited file can neither reach before year 1 nor overflow.
    const std::int64_t rangeDays = settings.effectiveRangeDays();
    const std::int64_t averageWindow = settings.effectiveAverageWindow();
    const std::int64_t dayCount = std::max<std::int64_t>(rangeDays + averageWindow, WidgetSettings::minimumHistoryDays);
    const auto days = CalendarDay::range(today.adding(1 - dayCount), today);

    std::vector<std::string> notices;
    std::vector<PullRequestRecord> records;
    CalendarCounts calendar;
    if (holds) {
        records = cache.pullRequests();
        calendar = cache.calendar();
    } else {
        notices.push_back(notSyncedNotice(settings.login));
    }
    notices.insert(notices.end(), problems.begin(), problems.end());
    const bool coverage = tokenUsable && !state.pullRequestResultsIncomplete;

    const Inputs inputs {settings, tokenUsable, state, zone, days, records, calendar};
    std::map<Metric, std::vector<DailyCount>> seriesByMetric;
    const auto& series = seriesByMetric.emplace(settings.metric, seriesOf(settings.metric, inputs)).first->second;

    DashboardSnapshot snapshot;
    std::optional<Instant> lastSync;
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
            notices.push_back(tokenNeededNotice(settings.metric));
        }
    } else {
        snapshot.sourceLabel = state.calendarSource ? std::string(label(*state.calendarSource)) : "Not synced yet";
        snapshot.scopeLabel = "Account-wide";
        lastSync = state.lastCalendarSync;
        if (state.calendarSource == CalendarSource::profilePage)
            notices.emplace_back("Username only: read from your public profile page. Add a token for PR stats.");
    }
    if (lastSync && now - *lastSync > staleAfter)
        notices.push_back("Data is stale; last synced " + text::formatRelative(*lastSync, now, locale) + ".");

    // Today can still grow, so it never enters an average.
    std::vector<std::optional<double>> averages(series.size());
    if (averageWindow >= 1) {
        std::vector<std::optional<std::int64_t>> input;
        input.reserve(series.size());
        for (const auto& count : series)
            input.push_back(count.day == today ? std::nullopt : count.count);
        try {
            averages = MovingAverage::trailing(input, averageWindow);
        } catch (const MeasurementError&) {
            averages.assign(series.size(), std::nullopt);
        }
    }
    const std::size_t shown = std::min(series.size(), static_cast<std::size_t>(rangeDays));
    for (std::size_t i = series.size() - shown; i < series.size(); ++i)
        snapshot.points.push_back(pointOf(series[i], averages[i], today));

    for (const WidgetSize size : allCases<WidgetSize>()) {
        const auto& panelSettings = settings.widgets[size];
        auto found = seriesByMetric.find(panelSettings.metric);
        if (found == seriesByMetric.end())
            found = seriesByMetric.emplace(panelSettings.metric, seriesOf(panelSettings.metric, inputs)).first;
        const auto& panelSeries = found->second;
        DashboardSnapshot::Widget panel;
        panel.size = size;
        panel.headline = panelSettings.headline;
        panel.metric = panelSettings.metric;
        panel.chartStyle = panelSettings.chartStyle;
        const std::size_t window = std::min(panelWindow(size, panelSettings, today, firstWeekday), panelSeries.size());
        for (std::size_t i = panelSeries.size() - window; i < panelSeries.size(); ++i)
            panel.points.push_back(pointOf(panelSeries[i], std::nullopt, today));
        panel.todayCount = lastCount(panelSeries);
        snapshot.widgets.push_back(std::move(panel));
    }

    snapshot.tier = tokenUsable ? SnapshotTier::token : SnapshotTier::usernameOnly;
    if (const auto& goal = settings.goal) {
        if (!tokenUsable) {
            notices.emplace_back("The daily PR quota needs a GitHub token.");
        } else if (goal->isValid() && holds) {
            const QuotaProgress progress(*goal, settings.repositories, records, today, zone, coverage);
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
    snapshot.rangeDays = settings.rangeDays;
    snapshot.averageWindow = settings.averageWindow;
    snapshot.todayCount = snapshot.points.empty() ? std::nullopt : snapshot.points.back().count;
    snapshot.lastSuccessfulSync = lastSync;
    snapshot.notices = std::move(notices);
    snapshot.theme = settings.theme;
    snapshot.appearance = settings.appearance;
    return snapshot;
}

} // namespace vesk::SnapshotBuilder
