/*
 * Builds the fixed data that the snapshot benchmarks read: a present moment, dashboard settings
 * and a cache file filled through the cache's own write calls. The moment is constant and the rows
 * follow from loop counters, so the same count gives the same rows on every run. The login and the
 * time zone appear in both the settings and the cache, so change them together.
 */
#include "bench/SnapshotCache.h"

#include "cache/MeasurementCache.h"

namespace vesk::bench {

Instant snapshotNow()
{
    return *parseISO8601("2024-03-05T11:00:00Z");
}

DashboardSettings snapshotSettings()
{
    DashboardSettings settings;
    settings.login = "octo";
    settings.timeZoneID = "Europe/Berlin";
    settings.metric = Metric::prsMerged;
    settings.rangeDays = 365;
    settings.averageWindow = 30;
    settings.goal = Goal {Metric::prsMerged, 3};
    settings.widgets.medium.metric = Metric::prsOpened;
    return settings;
}

void writeSnapshotCache(const std::filesystem::path& path, int count)
{
    const Instant now = snapshotNow();
    MeasurementCache cache(path);
    cache.reset("octo");
    CalendarCounts counts;
    const auto today = CalendarDay::containing(now, *TimeZone::named("Europe/Berlin"));
    for (const auto& d : CalendarDay::range(today.adding(-399), today))
        counts[d] = d.day() % 5;
    cache.replaceCalendar(counts, CalendarSource::graphQL, now);
    std::vector<PullRequestRecord> rows;
    rows.reserve(static_cast<std::size_t>(count));
    // With a count of 4000 this is 34,560,000 / 4000 = 8640 seconds between creations. A count of
    // 0 divides to infinity, which the empty loop never uses.
    const double spacing = 400.0 * 86400 / count;
    for (int i = 0; i < count; ++i) {
        PullRequestRecord r;
        r.id = "PR_kwDOAbCdEf" + std::to_string(i);
        r.number = i;
        r.title = "Pull request number " + std::to_string(i);
        r.repository = "octo/repo" + std::to_string(i % 40);
        r.url = "https://github.com/" + r.repository + "/pull/" + std::to_string(i);
        r.createdAt = now - Seconds {static_cast<double>(i) * spacing};
        if (i % 3 != 0)
            r.mergedAt = r.createdAt + Seconds {3600};
        rows.push_back(std::move(r));
    }
    cache.replacePullRequests(rows, now - Seconds {400.0 * 86400}, false, {}, now);
}

} // namespace vesk::bench
