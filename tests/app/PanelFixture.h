#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app-tests/AppModelFixture.h"
#include "app-tests/ScreenFixture.h"
#include "app/panel/MenuPanel.h"
#include "app/shell/Appearance.h"
#include "app/shell/DesktopSettings.h"
#include "platform/Updater.h"

namespace vesk::testing {

// The real model on the fakes of its layers (AppModelTest), an updater on an injected feed, and the tray panel
// over both attached to the appearance as the shell attaches it, with the shell's open-window and quit hooks
// recorded.
struct PanelTest : AppModelTest {
    std::shared_ptr<std::atomic<int>> feedFetches = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<Updater> updater;
    std::unique_ptr<DesktopSettings> desktop;
    std::unique_ptr<AppearanceController> appearance;
    std::unique_ptr<MenuPanel> panel;
    std::vector<std::string> openedWindows;
    int quits = 0;
    QPalette platformPalette;

    PanelTest();
    ~PanelTest() override;

    // Starts the model with the settings given (stored first), then the updater: with an offered version, its
    // scheduled check has found it when this returns; without, no feed is configured.
    AppModel& startWith(const DashboardSettings& settings, const std::optional<std::string>& offered = std::nullopt);
    // Opens the panel at the screen's corner, naming the given build.
    MenuPanel& openPanel(BuildStamp build = {"1.2.0", "7", "abc1234"});

    // Stores the calendar of the days ending today (UTC), one count each, as a sync would, and rebuilds.
    void storeCalendar(const std::vector<std::int64_t>& countsEndingToday);
    // Stores pull requests merged `hoursAgo` each (opened an hour earlier), covering 40 days, and rebuilds.
    void storeMergedPullRequests(const std::vector<double>& hoursAgo, bool incomplete = false);
};

// Settings of the account "octo" in UTC with a daily goal of merged pull requests.
DashboardSettings octoWithGoal(std::int64_t target);

} // namespace vesk::testing
