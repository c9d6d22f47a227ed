/*
 * Builds the tray panel on a started model, an updater fed from a canned body and an appearance
 * controller, then seeds the cache the panel draws from. A test calls startWith first, because
 * openPanel dereferences the updater and controller made there. The store methods write to the
 * cache and then rebuild the snapshot, so the model sees the new data before they return. Teardown
 * puts back the application-wide look a test may have changed.
 */
#include "app-tests/PanelFixture.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "app-tests/ShellFixture.h"
#include "cache/MeasurementCache.h"

namespace vesk::testing {

PanelTest::PanelTest()
    : platformPalette(QApplication::palette())
{ }

PanelTest::~PanelTest()
{
    panel.reset(); // before the model it reads
    // Gone before the palette is put back, and while the model and desktop settings it was built
    // on still exist.
    appearance.reset();
    QApplication::setPalette(platformPalette);
    applyControlDensity(Density::comfortable);
}

AppModel& PanelTest::startWith(const DashboardSettings& settings, const std::optional<std::string>& offered)
{
    storeSettings(settings);
    AppModel& started = start();
    started.setOpenWindowAction([this](const std::string& id) { openedWindows.push_back(id); });
    UpdaterSettings feed;
    feed.currentVersion = "1.2.0";
    feed.firstCheckDelay = Seconds {0};
    feed.feedURL = offered ? "http://127.0.0.1:9/feed.json" : "";
    const std::string body = offered ? R"({"version": ")" + *offered
            + R"(", "url": "https://github.com/veskograph/veskograph/releases/tag/v)" + *offered + "\"}"
                                     : std::string();
    // The lambda keeps its own share of the counter, so counting does not depend on the fixture's
    // lifetime.
    auto fetches = feedFetches;
    updater = std::make_unique<Updater>(
        *defaults,
        [body, fetches](const std::string&, std::stop_token) -> std::optional<std::string> {
            ++*fetches;
            return body;
        },
        [](const std::string&) { return true; }, feed);
    if (offered) {
        EXPECT_TRUE(processEventsUntil([this] { return updater->pendingVersion().has_value(); }));
    }
    desktop = std::make_unique<DesktopSettings>(noBus());
    appearance = std::make_unique<AppearanceController>(started, *desktop, platformPalette);
    return started;
}

MenuPanel& PanelTest::openPanel(BuildStamp build)
{
    MenuPanelOptions options;
    options.quit = [this] { ++quits; };
    options.build = std::move(build);
    panel = std::make_unique<MenuPanel>(*model, *updater, std::move(options));
    appearance->attach(*panel);
    panel->popup();
    return *panel;
}

void PanelTest::storeCalendar(const std::vector<std::int64_t>& countsEndingToday)
{
    const Instant now = clock.now();
    const CalendarDay today = CalendarDay::containing(now, TimeZone::utc());
    CalendarCounts days;
    // The last count lands on today: with three counts the offsets are -2, -1 and 0. The casts
    // keep the subtraction signed, as it would wrap in size_t.
    for (std::size_t i = 0; i < countsEndingToday.size(); ++i)
        days[today.adding(static_cast<std::int64_t>(i) + 1 - static_cast<std::int64_t>(countsEndingToday.size()))]
            = countsEndingToday[i];
    // Resets only when no login is stored, so a second store call keeps what the first one wrote.
    if (!cache->syncState().login)
        cache->reset("octo");
    cache->replaceCalendar(days, CalendarSource::graphQL, now);
    model->rebuildSnapshot();
}

void PanelTest::storeMergedPullRequests(const std::vector<double>& hoursAgo, bool incomplete)
{
    const Instant now = clock.now();
    std::vector<PullRequestRecord> records;
    for (std::size_t i = 0; i < hoursAgo.size(); ++i) {
        // Fractions of an hour work: 1.5 gives 5400 seconds before now.
        const Instant merged = now - Seconds {hoursAgo[i] * 3600};
        const auto number = static_cast<std::int64_t>(i) + 1;
        records.push_back({"pr" + std::to_string(number), number, "Change " + std::to_string(number), "octo/repo",
            "https://github.com/octo/repo/pull/" + std::to_string(number), false, merged - Seconds {3600}, merged});
    }
    if (!cache->syncState().login)
        cache->reset("octo");
    cache->replacePullRequests(records, now - Seconds {40 * 86400.0}, incomplete, {}, now);
    model->rebuildSnapshot();
}

DashboardSettings octoWithGoal(std::int64_t target)
{
    DashboardSettings settings = AppModelTest::octoSettings();
    settings.goal = Goal {Metric::prsMerged, target};
    return settings;
}

} // namespace vesk::testing
