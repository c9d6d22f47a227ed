/*
 * Opens the tray panel over a model with chosen settings, stored counts, a clock the test moves
 * and a fake sync runner, and compares its texts, colors, sizes and accessible names. A test saves
 * a token if it needs one, starts the model and then opens the panel. Later changes go to the
 * model, and the panel already open has to follow, so widgets taken once from parts() are read
 * again after a change. Opened windows and quits are recorded by the fixture. The last test checks
 * the placement function alone, without a model.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "app-tests/PanelFixture.h"
#include "app/common/ConfigurationMenu.h"
#include "app/panel/OcticonImage.h"
#include "app/panel/PanelRows.h"
#include "cache/MeasurementCache.h"
#include "snapshot/SnapshotNotices.h"
#include "views/DayText.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The expected color is worked out from the widget's context at the moment of the call, so the
// same check serves light and dark. Ask anew after the appearance changes.
QColor tone(const QWidget& widget, Tone tone)
{
    return toneColor(tone, viewContext(widget));
}

// A file where the widget's shared folder belongs: the next publishing fails.
void blockSharedFolder(const TemporaryXdgFolders& xdg)
{
    const auto shared = xdg.data() / "Veskograph" / "shared";
    std::filesystem::remove_all(shared);
    // Opens, writes and closes in one statement. A failed open passes without a word, which is why
    // the callers assert widgetProblem() before they rely on it.
    std::ofstream(shared) << "in the way";
}

// The login keeps its default, which the setup test takes as no account. A set time zone keeps the
// start of the day independent of the machine.
DashboardSettings unnamedSettings()
{
    DashboardSettings settings;
    settings.timeZoneID = "UTC";
    return settings;
}

} // namespace

TEST_F(PanelTest, WithoutAnAccountThePanelAsksForSetupAndShowsNoNotices)
{
    // 1.4.0 is the version of a waiting update; its notice has to show even during setup.
    AppModel& m = startWith(unnamedSettings(), "1.4.0");
    // The configuration and the failed publishing are there on purpose: with an account both would
    // bring a line, so their absence below comes from the missing login.
    m.saveConfiguration("Focus");
    blockSharedFolder(xdg);
    m.publishToWidget();
    ASSERT_TRUE(m.widgetProblem());
    MenuPanel& p = openPanel();
    const auto& parts = p.parts();

    EXPECT_EQ(p.topSection(), MenuPanel::TopSection::setup);
    EXPECT_TRUE(parts.setupBlock->isVisible());
    EXPECT_FALSE(parts.quotaBlock->isVisible());
    EXPECT_FALSE(parts.todayBlock->isVisible());
    // Neither the configurations nor any notice, not even the widget's problem.
    EXPECT_FALSE(parts.configurationLine->isVisible());
    EXPECT_TRUE(p.noticeLines().isEmpty());
    EXPECT_FALSE(parts.noticeList->isVisible());
    EXPECT_FALSE(parts.accountLine->isVisible());
    EXPECT_FALSE(parts.refresh->isEnabled());
    // What still shows.
    EXPECT_EQ(parts.syncRow->title(), "Not synced yet");
    EXPECT_TRUE(parts.updateNotice->isVisible());
    EXPECT_TRUE(parts.version->isVisible());
    EXPECT_TRUE(parts.open->isEnabled());
    EXPECT_TRUE(parts.quit->isEnabled());
    EXPECT_EQ(parts.setupOpen->text(), "Open Veskograph");
    EXPECT_EQ(parts.setupOpen->palette().color(QPalette::Button), toQColor(viewContext(p).appearance().accent));
    writeArtifact(p, QStringLiteral("panel-setup"));

    QTest::mouseClick(parts.setupOpen, Qt::LeftButton);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(openedWindows, std::vector<std::string> {AppModel::kMainWindowID});
}

TEST_F(PanelTest, TheTodayBlockShowsTheCountTheWeekAndTheAccount)
{
    saveToken("github_pat_octo", "Personal", "octo");
    AppModel& m = startWith(AppModelTest::octoSettings());
    // Eight days, the last one today. The week keeps seven of them, 0, 4, 2, 0, 3, 5, 6, so the
    // leading 1 drops out, the front is 0 and the back is 6.
    storeCalendar({1, 0, 4, 2, 0, 3, 5, 6});
    MenuPanel& p = openPanel();
    const auto& parts = p.parts();

    ASSERT_EQ(p.topSection(), MenuPanel::TopSection::today);
    EXPECT_TRUE(parts.todayBlock->isVisible());
    EXPECT_EQ(parts.todayHeader->text(), "CONTRIBUTIONS");
    EXPECT_EQ(parts.todayCount->text(), "6");
    EXPECT_EQ(parts.todayDetail->text(), "Contributions today so far");
    EXPECT_EQ(textColor(*parts.todayDetail), tone(p, Tone::secondary));
    EXPECT_EQ(parts.todaySummary->accessibleName().toStdString(), m.menuBarHelp());
    EXPECT_EQ(parts.todaySummary->accessibleDescription(), "");

    // The last seven days of the series, each named for a screen reader.
    const auto week = p.weekPoints();
    ASSERT_TRUE(week);
    ASSERT_EQ(week->size(), 7u);
    EXPECT_EQ(week->front().count, 0);
    EXPECT_EQ(week->back().count, 6);
    EXPECT_TRUE(parts.todayWeek->isVisible());
    EXPECT_EQ(parts.todayWeek->strip().data().points, *week);
    const auto& days = parts.todayWeek->strip().items();
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days.back().name, pointSummary(week->back(), QStringLiteral("contributions"), viewContext(p)));

    EXPECT_TRUE(parts.accountLine->isVisible());
    EXPECT_EQ(parts.accountLogin->text(), "@octo");
    EXPECT_EQ(parts.accountSummary->text().toStdString(), m.connectionSummary());
    // The key goes with a saved token. Without one the next test expects the person and the
    // secondary tone.
    EXPECT_EQ(parts.accountSymbol->icon(), Icon::key);
    EXPECT_EQ(textColor(*parts.accountSummary), tone(p, Tone::accentText));
    EXPECT_EQ(parts.accountLine->accessibleName().toStdString(), "@octo, " + m.connectionSummary());
    EXPECT_FALSE(parts.configurationLine->isVisible());
    EXPECT_TRUE(p.noticeLines().isEmpty());
    EXPECT_TRUE(parts.refresh->isEnabled());
    writeArtifact(p, QStringLiteral("panel-today"));

    // A saved configuration brings its line; the panel only applies.
    m.saveConfiguration("Focus");
    // The panel is not opened again: the line has to appear through the change in the model.
    EXPECT_TRUE(parts.configurationLine->isVisible());
    EXPECT_FALSE(parts.configurationMenu->manages());

    setAppearance(p, true);
    EXPECT_TRUE(viewContext(p).dark);
    EXPECT_EQ(textColor(*parts.todayDetail), tone(p, Tone::secondary));
    writeArtifact(p, QStringLiteral("panel-dark"));
}

TEST_F(PanelTest, WithoutTodaysCountTheBigNumberIsADash)
{
    startWith(AppModelTest::octoSettings());
    MenuPanel& p = openPanel();
    // No calendar was stored, so today's count is unknown, which is not the same as a count of
    // zero.
    EXPECT_EQ(p.parts().todayCount->text(), "\u2013");
    EXPECT_EQ(p.todayDetail(), "No count for today yet");
    EXPECT_FALSE(p.weekPoints()); // no day has a count
    EXPECT_FALSE(p.parts().todayWeek->isVisible());
    EXPECT_EQ(p.parts().accountSymbol->icon(), Icon::person);
    EXPECT_EQ(textColor(*p.parts().accountSummary), tone(p, Tone::secondary));
}

TEST_F(PanelTest, APullRequestMetricWithoutATokenSaysSoOnlyAtTheTop)
{
    auto settings = AppModelTest::octoSettings();
    settings.metric = Metric::prsOpened;
    AppModel& m = startWith(settings);
    storeCalendar({1, 2});
    MenuPanel& p = openPanel();
    ASSERT_EQ(m.menuBarMetric(), Metric::prsOpened);
    ASSERT_FALSE(m.tokenUsable());

    EXPECT_TRUE(p.showsTokenNotice());
    EXPECT_EQ(p.parts().todayHeader->text(), "PRS OPENED");
    EXPECT_EQ(p.parts().todayDetail->text(), "PRs opened needs a GitHub token. Add one in Veskograph.");
    EXPECT_EQ(p.parts().todaySummary->accessibleDescription(), p.todayDetail());
    const std::string snapshotNotice = SnapshotNotices::tokenNeeded(Metric::prsOpened);
    const auto& notices = m.snapshot().notices;
    // The notice must be in the snapshot first; otherwise its absence from the panel's list would
    // prove nothing.
    ASSERT_NE(std::find(notices.begin(), notices.end(), snapshotNotice), notices.end());
    EXPECT_FALSE(p.noticeLines().contains(QString::fromStdString(snapshotNotice)));
    // With n notices in the snapshot the panel lists n - 1: the one about the token is said at the
    // top and nothing else is swallowed with it.
    EXPECT_EQ(p.noticeLines().size(), static_cast<qsizetype>(notices.size()) - 1);

    // Contributions need no token: nothing is said at the top.
    settings.metric = Metric::contributions;
    m.setSettings(settings);
    EXPECT_FALSE(p.showsTokenNotice());
    EXPECT_EQ(p.parts().todayDetail->text(), "Contributions today so far");
}

TEST_F(PanelTest, TheQuotaBlockReadsTheQuotaAndItsStatus)
{
    saveToken("github_pat_octo", "Personal", "octo");
    auto settings = octoWithGoal(5);
    // The quota counts merged pull requests, the dashboard contributions: the week comes from the medium widget
    // (the small one has a single day).
    settings.widgets.small.metric = Metric::prsMerged;
    settings.widgets.medium.metric = Metric::prsMerged;
    AppModel& m = startWith(settings);
    // The numbers are hours before the present. 1, 2 and 3 hours ago are still today, 30 hours ago
    // was the day before, so today counts 3 of the 5 wanted.
    storeMergedPullRequests({1, 2, 3, 30});
    MenuPanel& p = openPanel();
    const auto& parts = p.parts();

    ASSERT_EQ(p.topSection(), MenuPanel::TopSection::quota);
    EXPECT_EQ(parts.quotaHeader->text(), "DAILY VESK QUOTA");
    EXPECT_EQ(parts.quotaHeader->parentWidget()->findChild<OcticonImage*>()->metric(), Metric::prsMerged);
    EXPECT_EQ(parts.quotaCount->text(), "3");
    EXPECT_EQ(parts.quotaTarget->text(), "/ 5");
    EXPECT_EQ(parts.quotaUnitLine->text(), "Authored PRs merged today in all readable repositories");
    EXPECT_EQ(parts.quotaSummary->accessibleName().toStdString(), m.snapshot().quota->headline);
    EXPECT_EQ(parts.quotaMeter->data().count, 3);
    EXPECT_EQ(parts.quotaMeter->data().target, 5);
    EXPECT_EQ(parts.quotaMeter->data().height, 10);
    EXPECT_EQ(parts.quotaMeter->accessibleName(), "Quota progress");
    EXPECT_EQ(parts.quotaMeter->accessibleDescription(), "3 of 5 authored PRs merged");

    const auto week = p.weekPoints();
    ASSERT_TRUE(week);
    EXPECT_EQ(*week, m.snapshot().widget(WidgetSize::medium)->points);
    EXPECT_EQ(week->back().count, 3);
    // The last of the seven points, index 6, is today, so index 5 is the day before with the merge
    // of 30 hours ago.
    EXPECT_EQ(week->at(5).count, 1);
    EXPECT_TRUE(parts.quotaWeek->isVisible());

    // octicon tells which of the two status marks shows. Without a color the status is expected in
    // the same color as the summary's text.
    struct Case {
        std::vector<double> mergedHoursAgo;
        bool incomplete;
        QString status;
        bool octicon;
        std::optional<Tone> color;
        QString artifact;
    };
    // Three of five leave "2 to go". The second and third case have the same six merges and differ
    // only in the incomplete flag: a gap in coverage comes before the reached target.
    const std::vector<Case> cases {
        {{1, 2, 3}, false, QStringLiteral("2 to go"), true, std::nullopt, QStringLiteral("panel-quota")},
        {{1, 2, 3, 4, 5, 6}, true, QStringLiteral("Coverage incomplete"), false, Tone::warning,
            QStringLiteral("panel-quota-incomplete")},
        {{1, 2, 3, 4, 5, 6}, false, QStringLiteral("Target reached"), false, Tone::accentText,
            QStringLiteral("panel-quota-reached")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // Stored while the panel is open, so each case also checks that it follows. The merges
        // stored before must not add up: 3 and 3 would pass the target of 5 and the first status
        // would be wrong.
        storeMergedPullRequests(c.mergedHoursAgo, c.incomplete);
        EXPECT_EQ(p.quotaStatus(), c.status);
        EXPECT_EQ(parts.quotaStatusText->text(), c.status);
        EXPECT_EQ(parts.quotaSummary->accessibleDescription(), c.status);
        EXPECT_EQ(parts.quotaStatusOcticon->isVisible(), c.octicon);
        EXPECT_EQ(parts.quotaStatusSymbol->isVisible(), !c.octicon);
        const QColor expected = !c.color ? textColor(*parts.quotaSummary) : tone(p, *c.color);
        EXPECT_EQ(textColor(*parts.quotaStatusText), expected);
        if (!c.octicon) {
            EXPECT_EQ(parts.quotaStatusSymbol->color(), expected);
        }
        writeArtifact(p, c.artifact);
    }
}

TEST_F(PanelTest, TheWidgetProblemIsTheLastNotice)
{
    AppModel& m = startWith(AppModelTest::octoSettings());
    // Read from the profile page three days ago: two notices of the snapshot's own.
    const Instant synced = clock.now() - Seconds {3 * 86400.0};
    cache->reset("octo");
    cache->replaceCalendar(
        {{CalendarDay::containing(synced, TimeZone::utc()), 2}}, CalendarSource::profilePage, synced);
    // The cache was written directly, so the model has to build its snapshot again before the
    // notices can follow from the three-day-old page reading.
    m.rebuildSnapshot();
    blockSharedFolder(xdg);
    m.publishToWidget();
    ASSERT_TRUE(m.widgetProblem());
    MenuPanel& p = openPanel();

    QStringList expected;
    for (const auto& notice : m.snapshot().notices)
        expected << QString::fromStdString(notice);
    ASSERT_EQ(expected.size(), 2);
    expected << QString::fromStdString(*m.widgetProblem());
    EXPECT_EQ(p.noticeLines(), expected);
    ASSERT_EQ(p.parts().notices.size(), static_cast<std::size_t>(expected.size()));
    for (std::size_t i = 0; i < p.parts().notices.size(); ++i) {
        const PanelRow& row = *p.parts().notices[i];
        EXPECT_EQ(row.title(), expected[static_cast<qsizetype>(i)]);
        EXPECT_EQ(row.iconView().icon(), Icon::warningFill);
        EXPECT_EQ(row.iconView().color(), tone(p, Tone::warning));
        EXPECT_TRUE(row.value().isEmpty());
    }
    writeArtifact(p, QStringLiteral("panel-notices"));

    // The problem goes with the next publishing that succeeds.
    std::filesystem::remove(xdg.data() / "Veskograph" / "shared");
    // The file is gone and no folder was put in its place; publishing has to make its own.
    m.publishToWidget();
    EXPECT_EQ(p.parts().notices.size(), static_cast<std::size_t>(expected.size()) - 1);
}

TEST_F(PanelTest, TheSyncLineFollowsTheSyncAndTheAgeOfTheLastOne)
{
    AppModel& m = startWith(AppModelTest::octoSettings());
    storeCalendar({2});
    MenuPanel& p = openPanel();
    const PanelRow& sync = *p.parts().syncRow;
    EXPECT_EQ(sync.title(), "Synced");
    EXPECT_EQ(sync.value(), "now");
    // 22:13 UTC is 23:13 in Berlin.
    EXPECT_EQ(sync.toolTip(), "Last synced Nov 14, 2023, 11:13\u202FPM");

    // The age moves on with the clock, at the next change.
    auto* timer = p.syncLineTimer().findChild<QTimer*>(QStringLiteral("syncLineTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    clock.advance(Seconds {299.5});
    // QTimer runs on real time while the wording follows the test's clock. So the clock is moved
    // first and the timeout signal then sent by hand.
    QMetaObject::invokeMethod(timer, "timeout");
    // 299.5 seconds are 4 minutes and 59.5 seconds. Full minutes are counted and not rounded, and
    // the wording changes at 300 seconds, half a second from now.
    EXPECT_EQ(sync.value(), "4 minutes ago");
    EXPECT_EQ(p.syncLineTimer().nextReword(), clock.now() + Seconds {0.5});
    clock.advance(Seconds {0.5});
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(sync.value(), "5 minutes ago");
    EXPECT_EQ(p.syncLineTimer().nextReword(), clock.now() + Seconds {60});
    clock.advance(Seconds {2 * 86400.0});
    // syncLine() reads the clock when asked and is right at once; the row on show is checked only
    // after the timer has fired.
    EXPECT_EQ(p.syncLine().value, "2 days ago");
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(sync.value(), "2 days ago");
    EXPECT_LE(timer->interval(), 60 * 1000); // never waits longer: time asleep is caught up
    // Closed, it waits for nothing.
    p.dismiss();
    EXPECT_FALSE(timer->isActive());
    p.popup();

    // During a sync: the stage, or a plain word before the first one.
    std::vector<QString> titles;
    std::vector<QString> refreshNames;
    const auto record = [&] {
        titles.push_back(sync.title());
        refreshNames.push_back(p.parts().refresh->accessibleName());
        EXPECT_FALSE(p.parts().refresh->isEnabled());
    };
    // One scripted run: it reports a single stage, so the texts change twice, and returns a report
    // made for the request.
    runner->enqueue([](const SyncRequest& request, const SyncRunner::ProgressHandler& progress, std::stop_token) {
        progress({SyncStage::fetchingPullRequestChanges, false});
        return FakeSyncRunner::reportFor(request);
    });
    // Connected after the panel was opened. Qt calls slots in the order they were connected, so
    // those the panel connected on opening have run before record() reads the texts. p as the
    // context ends the connection with the panel.
    QObject::connect(&m, &AppModel::syncStageChanged, &p, [&] {
        // Changes also arrive as the sync ends. They are left out, because record() expects a
        // disabled button.
        if (m.gate().isRunning())
            record();
    });
    QObject::connect(&m, &AppModel::gateChanged, &p, [&] {
        if (m.gate().isRunning())
            record();
    });
    m.refresh();
    settle();
    // Three readings: the gate starts before a stage is known, the stage arrives, and the stage is
    // cleared while the gate still runs, which brings the plain words back.
    EXPECT_EQ(titles,
        (std::vector<QString> {QStringLiteral("Syncing with GitHub\u2026"), QStringLiteral("Fetching PR changes\u2026"),
            QStringLiteral("Syncing with GitHub\u2026")}));
    EXPECT_EQ(refreshNames,
        (std::vector<QString> {QStringLiteral("Refreshing\u2026"), QStringLiteral("Fetching PR changes\u2026"),
            QStringLiteral("Refreshing\u2026")}));
    EXPECT_EQ(sync.title(), "Synced");
    EXPECT_TRUE(p.parts().refresh->isEnabled());
    EXPECT_EQ(p.parts().refresh->accessibleName(), "Refresh now");
}

TEST_F(PanelTest, TheCommandsAndTheirShortcuts)
{
    startWith(AppModelTest::octoSettings());
    MenuPanel& p = openPanel();
    const auto& parts = p.parts();
    struct Command {
        QPushButton* button;
        QString text, help, name;
    };
    for (const auto& c : std::vector<Command> {
             {parts.refresh, QStringLiteral("Refresh"), QStringLiteral("Refresh now (Ctrl+R)"),
                 QStringLiteral("Refresh now")},
             {parts.open, QStringLiteral("Open"), QStringLiteral("Open Veskograph (Ctrl+O)"),
                 QStringLiteral("Open Veskograph")},
             {parts.quit, QStringLiteral("Quit"), QStringLiteral("Quit Veskograph (Ctrl+Q)"),
                 QStringLiteral("Quit Veskograph")},
         }) {
        EXPECT_EQ(c.button->text(), c.text);
        EXPECT_EQ(c.button->toolTip(), c.help);
        EXPECT_EQ(c.button->accessibleName(), c.name);
        EXPECT_FALSE(c.button->icon().isNull());
    }

    // Ctrl+R starts one sync; pressed again while it runs, nothing.
    runner->hold();
    // Compared with a count taken now, so syncs started earlier do not matter. The runner is held,
    // which keeps the first sync going until the second key press.
    const int before = runner->started();
    QTest::keyClick(&p, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return runner->started() == before + 1; }));
    EXPECT_FALSE(parts.refresh->isEnabled());
    writeArtifact(p, QStringLiteral("panel-syncing"));
    QTest::keyClick(&p, Qt::Key_R, Qt::ControlModifier);
    // The count of started runs would not tell yet: a second request could be queued and start
    // after the release. The count after settle() rules that out too.
    EXPECT_FALSE(model->gate().hasPending());
    runner->release();
    settle();
    EXPECT_EQ(runner->started(), before + 1);

    // Ctrl+O closes the panel, then opens the main window.
    QTest::keyClick(&p, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(openedWindows, std::vector<std::string> {AppModel::kMainWindowID});

    p.popup();
    QTest::keyClick(&p, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(p.isVisible());

    p.popup();
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    // Still the 1 from Ctrl+Q: Escape closes the panel without quitting.
    EXPECT_EQ(quits, 1);
}

TEST_F(PanelTest, ThePendingUpdateOpensTheUsersCheck)
{
    startWith(AppModelTest::octoSettings(), "1.4.0");
    MenuPanel& p = openPanel();
    PanelRowButton& notice = *p.parts().updateNotice;
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.row().title(), "Veskograph 1.4.0 is available");
    EXPECT_EQ(notice.row().value(), "View");
    EXPECT_EQ(notice.row().iconView().icon(), Icon::download);
    EXPECT_EQ(notice.row().iconView().color(), tone(p, Tone::accentText));
    EXPECT_EQ(notice.toolTip(), "Show the update");
    EXPECT_EQ(notice.accessibleName(), "Veskograph 1.4.0 is available. Show the update.");
    EXPECT_EQ(notice.focusPolicy(), Qt::StrongFocus);
    writeArtifact(p, QStringLiteral("panel-update"));

    const int fetches = *feedFetches;
    // Clicks 3 pixels in from the corner: the whole row has to react, not only its text.
    QTest::mouseClick(&notice, Qt::LeftButton, {}, notice.rect().topLeft() + QPoint(3, 3));
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(processEventsUntil([&] { return *feedFetches == fetches + 1; }));
}

TEST_F(PanelTest, TheVersionLineNamesTheBuildAndWarnsOfLocalChanges)
{
    startWith(AppModelTest::octoSettings());
    // The text takes the commit as it is; the ending "-modified" changes only the tone.
    for (const auto& [commit, expected] :
        std::vector<std::pair<std::string, Tone>> {{"abc1234", Tone::tertiary}, {"abc1234-modified", Tone::warning}}) {
        MenuPanel& p = openPanel({"1.2.0", "7", commit});
        const QLabel& version = *p.parts().version;
        EXPECT_EQ(version.text().toStdString(), "Version 1.2.0 (7, " + commit + ")");
        EXPECT_EQ(textColor(version), tone(p, expected)) << commit;
        EXPECT_EQ(version.toolTip(), "Veskograph version, build number, and source commit");
        EXPECT_TRUE(version.textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

TEST_F(PanelTest, TheDensitySetsTheWidthTheInsetsAndTheSpacing)
{
    saveToken("github_pat_octo", "Personal", "octo");
    AppModel& m = startWith(octoWithGoal(3));
    storeMergedPullRequests({1});
    MenuPanel& p = openPanel();
    struct Case {
        Density density;
        int width, topInset, topSpacing, lineInset;
    };
    for (const auto& c : {Case {Density::comfortable, 300, 20, 14, 5}, Case {Density::compact, 280, 14, 10, 3}}) {
        // Starts from the current settings, so only the density changes and the quota with its
        // goal of 3 stays on top.
        auto settings = m.settings();
        settings.density = c.density;
        m.setSettings(settings);
        EXPECT_EQ(p.width(), c.width);
        EXPECT_EQ(p.parts().quotaBlock->parentWidget()->layout()->contentsMargins(),
            QMargins(c.topInset, c.topInset, c.topInset, c.topInset));
        EXPECT_EQ(p.parts().quotaBlock->layout()->spacing(), c.topSpacing);
        // Left and right stay at 10; only the upper and lower inset follow the density.
        EXPECT_EQ(p.parts().syncRow->layout()->contentsMargins(), QMargins(10, c.lineInset, 10, c.lineInset));
        EXPECT_EQ(p.parts().accountLine->layout()->contentsMargins(), QMargins(10, c.lineInset, 10, c.lineInset));
        // The shell's control size: one smaller font in the compact density, buttons shrinking with it.
        EXPECT_EQ(p.parts().quit->font().pixelSize(),
            c.density == Density::compact ? kCompactControlPixels : kRegularControlPixels);
        // Everything fits: nothing is cut at the bottom.
        EXPECT_GE(p.height(), p.layout()->totalMinimumSize().height());
    }
    writeArtifact(p, QStringLiteral("panel-compact"));
}

TEST_F(PanelTest, ItOpensAtTheTrayIconOrTheCornerAndIsOpaqueWithoutACompositor)
{
    startWith(AppModelTest::octoSettings());
    MenuPanel& p = openPanel();
    const QRect screen = p.screen()->availableGeometry();
    // QRect's right() is one less than the true edge, hence + 1. 300 is the comfortable width, so
    // the panel ends flush with the right of the screen area.
    EXPECT_EQ(p.pos(), QPoint(screen.right() + 1 - 300, screen.top()));
    p.dismiss();
    const QRect icon(screen.left() + 400, screen.top(), 22, 22);
    p.popup(icon);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.x(), icon.center().x() - 150); // centred under it
    // bottom() is one less than the edge as well: + 1 reaches it and 4 is the gap.
    EXPECT_EQ(p.y(), icon.bottom() + 1 + 4);

    EXPECT_FALSE(p.isTranslucent()); // offscreen: nothing composites
    EXPECT_FALSE(p.testAttribute(Qt::WA_TranslucentBackground));
    const QImage image = renderWidget(p);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 255);
    EXPECT_EQ(image.pixelColor(2, 2), p.palette().color(QPalette::Window));
}

TEST(MenuPanelPlacement, UnderOrOverTheIconAndInsideTheScreen)
{
    const QSize panel(300, 400);
    const QRect topBar(0, 32, 1920, 1048); // a bar across the top
    const QRect bottomBar(0, 0, 1920, 1040); // a bar along the bottom
    struct Case {
        QRect icon, available;
        QPoint expected;
        const char* what;
    };
    // Worked through for the second case: the icon covers 900 to 923, its centre is 911, less 150
    // gives 761. At 1880 the centre 1891 would give 1741, but a width of 300 has to end at 1920,
    // so x is 1620. An icon from 40 to 63 gives 64 + 4 = 68. At the bottom the panel has to end at
    // 1040, so y is 640. When the panel does not fit, the left and upper edges win.
    for (const auto& c : std::vector<Case> {
             {QRect(), topBar, QPoint(1620, 32), "no place given: the top-right corner"},
             {QRect(900, 4, 24, 24), topBar, QPoint(761, 32), "centred under the icon"},
             {QRect(1880, 4, 24, 24), topBar, QPoint(1620, 32), "kept inside at the right"},
             {QRect(900, 40, 24, 24), topBar, QPoint(761, 68), "a gap of 4 under an icon inside the area"},
             {QRect(8, 1048, 24, 24), bottomBar, QPoint(0, 640), "over an icon at the bottom, kept inside"},
             {QRect(900, 4, 24, 24), QRect(0, 0, 200, 300), QPoint(0, 0), "a screen smaller than the panel"},
         })
        EXPECT_EQ(menuPanelPosition(panel, c.icon, c.available), c.expected) << c.what;
}
