#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "app-tests/ScreenEndToEnd.h"
#include "app-tests/SettingsFixture.h"
#include "app-tests/ShellFixture.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/QuotaCard.h"
#include "app/panel/MenuPanel.h"
#include "app/settings/DailyTargetField.h"
#include "app/settings/PickerFace.h"
#include "app/settings/PullRequestSection.h"
#include "app/settings/SettingsView.h"
#include "app/settings/TimeZonePicker.h"
#include "app/settings/TimeZoneSection.h"
#include "app/shell/SettingsFocus.h"
#include "platform/LoginItem.h"
#include "platform/Updater.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0octoSettings";
// The fixture's clock stands at 2023-11-14 22:13:20 UTC, which is already 2023-11-15 in Kolkata.
const CalendarDay kMergedInUTC = *CalendarDay::make(2023, 11, 13);
const CalendarDay kMergedInKolkata = *CalendarDay::make(2023, 11, 14);

// The Settings tab, the dashboard and the tray panel over the model with the real coordinator against the
// simulated GitHub, which holds one pull request of octo's.
struct SettingsBlocksEndToEnd : ScreenEndToEnd {
    std::unique_ptr<Updater> updater;
    std::unique_ptr<LoginItem> loginItem;
    SettingsFocus focus;
    std::unique_ptr<SettingsWindow> settingsWindow;
    SettingsView* view = nullptr;
    std::unique_ptr<MenuPanel> panel;

    SettingsBlocksEndToEnd()
        : ScreenEndToEnd(kToken, 0, 1)
    {
        // Merged half an hour before midnight in UTC: five in the morning in Kolkata.
        const Instant merged = instantFromUnixSeconds(1'699'918'200); // 2023-11-13 23:30 UTC
        github.setPullRequests(
            "octo", {{"PR_1", 7, "Late merge", "octo/app", false, merged - Seconds {7200}, merged, merged}});
    }

    // The screens before the model they read.
    ~SettingsBlocksEndToEnd() override
    {
        panel.reset();
        settingsWindow.reset();
    }

    void startScreens()
    {
        auto settings = octoSettings();
        settings.login.clear(); // the account comes from the token
        settings.metric = Metric::prsMerged;
        storeSettings(settings);
        saveToken(kToken, "Personal");
        startSynced();
        updater = quietUpdater(model->defaults());
        loginItem = std::make_unique<LoginItem>();
        settingsWindow = std::make_unique<SettingsWindow>();
        settingsWindow->window.resize(720, 900);
        view = &settingsWindow->show(new SettingsView({*model, *updater, *loginItem, {}}, focus));
        showDashboard();
        panel = std::make_unique<MenuPanel>(*model, *updater);
        panel->popup();
    }

    std::optional<std::int64_t> countOn(const CalendarDay& day) const
    {
        for (const auto& point : model->snapshot().points) {
            if (point.day == day)
                return point.count;
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(SettingsBlocksEndToEnd, AZoneChosenInThePickerMovesTheDayBoundariesAtOnceThenSyncs)
{
    startScreens();
    ASSERT_TRUE(model->lastReport());
    ASSERT_FALSE(model->lastReport()->pullRequestError);
    EXPECT_EQ(countOn(kMergedInUTC), 1);
    EXPECT_EQ(countOn(kMergedInKolkata), 0);

    TimeZonePicker& picker = view->findChild<TimeZoneSection*>()->picker();
    QTest::mouseClick(&picker.face(), Qt::LeftButton);
    ASSERT_TRUE(picker.isOpen());
    QTest::keyClicks(&picker.searchField(), QStringLiteral("kolkata"));
    const std::size_t requestsBefore = server.requestCount();
    QTest::keyClick(&picker.searchField(), Qt::Key_Return);

    // Rebuilt from the cache before any request: the late merge now counts on the next day.
    EXPECT_EQ(model->settings().timeZoneID, "Asia/Kolkata");
    EXPECT_EQ(countOn(kMergedInUTC), 0);
    EXPECT_EQ(countOn(kMergedInKolkata), 1);
    ASSERT_EQ(model->pullRequests(kMergedInKolkata).size(), 1u);
    EXPECT_EQ(model->pullRequests(kMergedInKolkata)[0].title, "Late merge");
    EXPECT_EQ(server.requestCount(), requestsBefore);

    // Then the queued sync asks the server again and keeps the new days.
    settle();
    EXPECT_GT(server.requestCount(), requestsBefore);
    ASSERT_TRUE(model->lastReport());
    EXPECT_FALSE(model->lastReport()->pullRequestError);
    EXPECT_EQ(countOn(kMergedInKolkata), 1);
    EXPECT_EQ(picker.face().summary(), QString::fromUtf8("Kolkata \u00B7 GMT+5:30"));
    writeArtifact(*window, QStringLiteral("settings-e2e-dashboard-kolkata"));
}

TEST_F(SettingsBlocksEndToEnd, SwitchingTheQuotaOnShowsTheQuotaCardAndThePanelsMeterAtOnce)
{
    startScreens();
    ASSERT_FALSE(model->snapshot().quota);
    ASSERT_FALSE(dashboard->quotaCard().isVisibleTo(dashboard));
    ASSERT_NE(panel->topSection(), MenuPanel::TopSection::quota);

    auto& section = *view->findChild<PullRequestSection*>();
    clickBox(section.quota());
    // No turn of the event loop in between.
    ASSERT_TRUE(model->snapshot().quota);
    EXPECT_EQ(model->snapshot().quota->target, 3);
    EXPECT_TRUE(dashboard->quotaCard().isVisibleTo(dashboard));
    EXPECT_EQ(panel->topSection(), MenuPanel::TopSection::quota);
    EXPECT_TRUE(panel->parts().quotaMeter->isVisibleTo(panel.get()));

    QTest::mouseClick(&section.target(), Qt::LeftButton);
    section.target().selectAll();
    QTest::keyClicks(&section.target(), QStringLiteral("5"));
    EXPECT_EQ(model->snapshot().quota->target, 5);
    EXPECT_EQ(panel->parts().quotaTarget->text(), QStringLiteral("/ 5"));
    settle();
    writeArtifact(*window, QStringLiteral("settings-e2e-dashboard-quota"));
    writeArtifact(*panel, QStringLiteral("settings-e2e-panel-quota"));

    // Every block of the form as the user now sees it.
    for (int i = 0; i < SettingsView::kBlockCount; ++i) {
        SettingsBlock& block = view->block(static_cast<SettingsView::Block>(i));
        if (block.isVisibleTo(view) && block.height() > 0)
            writeArtifact(block, QStringLiteral("settings-e2e-block-%1").arg(i + 1));
    }
}
