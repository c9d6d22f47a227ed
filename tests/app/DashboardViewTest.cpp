/*
 * Runs the whole dashboard view over a model with a fake sync runner and checks what it shows in
 * each state, from nothing configured to a chart with a selected day. Stored settings, tokens and
 * broken paths have to be in place before showDashboard() or showSample(); later changes arrive
 * through clicks, emitted signals, setSettings() or a sync. The tests then compare the widgets
 * with the model's settings and snapshot. After a change of size or content, settleLayout() has to
 * run before geometry is measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app-tests/ScreenFixture.h"
#include "app/common/BusySpinner.h"
#include "app/common/ConfigurationMenu.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/SyncLine.h"
#include "app/common/TextLabels.h"
#include "app/dashboard/ConnectionBadge.h"
#include "app/dashboard/DashboardControls.h"
#include "app/dashboard/DashboardHeader.h"
#include "app/dashboard/DayCard.h"
#include "app/dashboard/EmptyState.h"
#include "app/dashboard/FillingStack.h"
#include "app/dashboard/NoticeList.h"
#include "app/dashboard/PullRequestRow.h"
#include "app/dashboard/QuotaCard.h"
#include "app/dashboard/TokenGate.h"
#include "platform/TokenStore.h"
#include "snapshot/SnapshotNotices.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The usual settings for the octo account with another metric, merged pull requests unless the
// caller says otherwise.
DashboardSettings prSettings(Metric metric = Metric::prsMerged)
{
    auto settings = AppModelTest::octoSettings();
    settings.metric = metric;
    return settings;
}

// Clicks the chart where it draws the day whose text begins with `prefix`.
void clickDay(VeskChartView& chart, const QString& prefix)
{
    // Items that cannot be pressed are passed over even if their text matches. Callers include the
    // year and the colon in the prefix, so that it fits a single day. A day not found fails the
    // test without stopping it.
    for (const auto& item : chart.items()) {
        if (item.pressable && item.name.startsWith(prefix)) {
            QTest::mouseClick(&chart, Qt::LeftButton, {}, item.rect.center().toPoint());
            return;
        }
    }
    ADD_FAILURE() << "no day " << prefix.toStdString();
}

} // namespace

TEST_F(ScreenTest, WithNothingConfiguredTheDashboardExplainsAndLeadsToTheSettings)
{
    struct Case {
        bool token;
        const char* title;
        const char* button;
        SettingsAnchor anchor;
        const char* artifact;
    };
    // The order matters: the first case needs an empty token list, and the second adds a token
    // whose owner nobody has confirmed. Neither is enough to configure an account, so both end in
    // the empty state with different words.
    for (const auto& c :
        {Case {false, "No account yet", "Add Username", SettingsAnchor::account, "dashboard-not-configured"},
            Case {true, "Checking your tokens", "Review Tokens", SettingsAnchor::token, "dashboard-checking-tokens"}}) {
        if (c.token)
            saveToken("github_pat_unconfirmed", "Personal");
        auto& view = showDashboard();
        EXPECT_EQ(model->snapshot().tier, SnapshotTier::notConfigured);
        EXPECT_TRUE(view.emptyState().isVisible());
        EXPECT_EQ(view.emptyState().title().toStdString(), c.title);
        EXPECT_FALSE(view.controls().isVisible());
        EXPECT_FALSE(view.chart().isVisible());
        EXPECT_FALSE(view.tokenGate().isVisible());
        EXPECT_FALSE(view.header().account().isVisible());
        EXPECT_FALSE(view.header().refreshButton().isEnabled());
        EXPECT_EQ(view.header().syncLine().text(), QStringLiteral("Not synced yet"));
        EXPECT_EQ(view.emptyState().button().text().toStdString(), c.button);
        QTest::mouseClick(&view.emptyState().button(), Qt::LeftButton);
        EXPECT_EQ(anchors, std::vector<SettingsAnchor> {c.anchor});
        writeArtifact(*window, QString::fromLatin1(c.artifact));
        // Emptied so that the next case again sees exactly the one anchor its own click asked for.
        anchors.clear();
        window.reset();
        model.reset();
    }
}

TEST_F(ScreenTest, StartUpProblemsShowWithTheEmptyStateToo)
{
    // Replaced before the model starts, so the failure happens during start-up and leaves the
    // model without a cache.
    cachePath = []() -> std::filesystem::path { throw std::runtime_error("no data folder"); };
    auto& view = showDashboard();
    ASSERT_FALSE(model->hasCache());
    ASSERT_FALSE(model->startupProblems().empty());
    EXPECT_TRUE(view.emptyState().isVisible());
    EXPECT_TRUE(view.notices().isVisible());
    // The empty state does not swallow the problems: the list shows them just as the model reports
    // them.
    EXPECT_EQ(view.notices().notices(), model->startupProblems());
    writeArtifact(*window, QStringLiteral("dashboard-startup-problem"));
}

TEST_F(ScreenTest, TokenEntriesPastTheOnesReadAreSaidToBeIgnored)
{
    storeSettings(octoSettings());
    Json stored = Json::array();
    // Twenty more than the limit. The message expected below counts 100 used and 20 ignored, which
    // makes 120 entries.
    for (std::size_t i = 0; i < TokenStore::kMaxEntries + 20; ++i)
        stored.push_back({{"id", "ID-" + std::to_string(i)}, {"label", "T"}, {"kind", "fineGrained"}});
    // Written straight into the stored defaults, as a list that is already too long when the model
    // first reads it.
    defaults->values[TokenStore::kEntriesKey] = stored;
    auto& view = showDashboard();
    ASSERT_FALSE(view.notices().notices().empty());
    EXPECT_EQ(view.notices().notices().front(),
        "Only the first 100 saved tokens are used; the other 20 in the list were ignored.");
    for (const bool dark : {false, true}) {
        setAppearance(*window, dark);
        settleLayout();
        writeArtifact(*window,
            dark ? QStringLiteral("dashboard-ignored-tokens-dark") : QStringLiteral("dashboard-ignored-tokens-light"));
    }
}

TEST_F(ScreenTest, WhileASyncRunsTheRefreshButtonGivesWayToASpinnerNamedAfterTheStage)
{
    storeSettings(octoSettings());
    auto& view = showDashboard();
    auto& header = view.header();
    EXPECT_TRUE(header.refreshButton().isVisible());
    EXPECT_TRUE(header.refreshButton().isEnabled());
    EXPECT_EQ(header.refreshButton().accessibleName(), QStringLiteral("Refresh now"));
    EXPECT_EQ(header.refreshButton().toolTip(), QStringLiteral("Refresh now"));

    runner->enqueue(
        [this](const SyncRequest& request, const SyncRunner::ProgressHandler& progress, std::stop_token stop) {
            // Holding comes before the progress report. The other way round, the test could see
            // the stage and call release() before the hold was set, and the sync would then wait
            // for a release that had already happened.
            runner->hold();
            progress({SyncStage::updatingCalendar, false});
            runner->waitWhileHeld(stop);
            return FakeSyncRunner::reportFor(request);
        });
    // Counted before the click, so that syncs from the start do not matter.
    const int before = runner->started();
    QTest::mouseClick(&header.refreshButton(), Qt::LeftButton);
    // The click only starts the sync; the stage reaches the model while events are processed, so
    // the test waits for it before it looks at the header.
    ASSERT_TRUE(processEventsUntil([this] { return model->syncStage() == SyncStage::updatingCalendar; }));
    EXPECT_EQ(runner->started(), before + 1);
    EXPECT_FALSE(header.refreshButton().isVisible());
    EXPECT_TRUE(header.spinner().isVisible());
    EXPECT_EQ(header.spinner().toolTip(), QStringLiteral("Updating calendar\u2026"));
    EXPECT_EQ(header.spinner().accessibleName(), QStringLiteral("Updating calendar\u2026"));
    writeArtifact(*window, QStringLiteral("dashboard-loading"));
    // Lets the held sync finish; settle() then waits for the result before the refresh button is
    // expected back.
    runner->release();
    settle();
    EXPECT_TRUE(header.refreshButton().isVisible());
    EXPECT_FALSE(header.spinner().isVisible());
}

TEST_F(ScreenTest, TheControlsWriteTheSettings)
{
    storeSettings(octoSettings());
    auto& view = showDashboard();
    auto& controls = view.controls();
    ASSERT_TRUE(controls.isVisible());

    // The segments follow the order contributions, PRs opened, PRs merged; going to 1 and back to
    // 0 shows that both directions are written.
    QTest::mouseClick(&controls.metricPicker().segment(1), Qt::LeftButton);
    EXPECT_EQ(model->settings().metric, Metric::prsOpened);
    QTest::mouseClick(&controls.metricPicker().segment(0), Qt::LeftButton);
    EXPECT_EQ(model->settings().metric, Metric::contributions);

    // Grid style: the average is disabled and says why.
    EXPECT_EQ(controls.stylePicker().current(), 0);
    EXPECT_FALSE(controls.averagePicker().isEnabled());
    EXPECT_EQ(controls.averagePicker().toolTip(), QStringLiteral("Averages show in columns and line."));
    // Segment 2 is the line style, which can draw an average, so the picker becomes available and
    // loses its explanation.
    QTest::mouseClick(&controls.stylePicker().segment(2), Qt::LeftButton);
    EXPECT_EQ(model->settings().chartStyle, ChartStyle::line);
    EXPECT_TRUE(controls.averagePicker().isEnabled());
    EXPECT_TRUE(controls.averagePicker().toolTip().isEmpty());

    QStringList ranges;
    for (int i = 0; i < controls.rangePicker().count(); ++i)
        ranges << controls.rangePicker().itemText(i);
    EXPECT_EQ(ranges, (QStringList {"30 days", "90 days", "180 days", "365 days"}));
    // QComboBox sends activated for a choice by the user and not for a change made in code, so the
    // test emits it itself. Index 3 is the fourth range, 365 days.
    emit controls.rangePicker().activated(3);
    EXPECT_EQ(model->settings().rangeDays, 365);
    // Index 2 stands for a 30-day average. The setting, the chart's label and its switch for
    // drawing the average must all follow.
    emit controls.averagePicker().activated(2);
    EXPECT_EQ(model->settings().averageWindow, 30);
    EXPECT_EQ(view.chart().data().averageLabel, QStringLiteral("30-day average"));
    EXPECT_TRUE(view.chart().data().showsAverage);
    // Index 0 turns the average off. The label still becomes "0-day average", but the chart is
    // told not to draw one.
    emit controls.averagePicker().activated(0);
    EXPECT_EQ(model->settings().averageWindow, 0);
    EXPECT_FALSE(view.chart().data().showsAverage);
    EXPECT_EQ(view.chart().data().averageLabel, QStringLiteral("0-day average"));

    QTest::mouseClick(&controls.colorsButton(), Qt::LeftButton);
    EXPECT_EQ(anchors, std::vector<SettingsAnchor> {SettingsAnchor::appearance});
    EXPECT_EQ(controls.colorsButton().toolTip(), QStringLiteral("Change colors and appearance in Settings"));
    EXPECT_EQ(view.configurationMenuSlot().objectName(), QStringLiteral("configurationMenuSlot"));
}

TEST_F(ScreenTest, TheConfigurationMenuBesideTheMetricManagesAndAppliesConfigurations)
{
    storeSettings(octoSettings());
    auto& view = showDashboard();
    ConfigurationMenu& menu = view.controls().configurationMenu();
    ASSERT_EQ(menu.parentWidget(), &view.configurationMenuSlot());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(menu.manages());
    // In the first row, after the metric picker and on its line.
    const QRect metric = view.controls().metricPicker().geometry();
    const QRect slot = view.configurationMenuSlot().geometry();
    // The slot starts where the picker ends, and equal vertical centres put the two on one line.
    EXPECT_GE(slot.left(), metric.right());
    EXPECT_EQ(slot.center().y(), metric.center().y());
    EXPECT_EQ(menu.text(), "Configurations");

    model->saveConfiguration("Focus");
    // Another metric than the saved one, so the button shows the edited mark and choosing "Focus"
    // below has something to undo.
    QTest::mouseClick(&view.controls().metricPicker().segment(2), Qt::LeftButton);
    EXPECT_EQ(menu.text(), "Focus (edited)");
    writeArtifact(*window, QStringLiteral("dashboard-configuration-edited"));

    // Chosen from the opened menu: the configuration's metric comes back, in the settings and on the picker.
    QAction* focus = nullptr;
    // Scheduled before the click that opens the menu, because that click does not return until the
    // menu has closed. The timer fires inside the menu's own event loop and works the open menu
    // from there.
    QTimer::singleShot(0, &menu, [&] {
        QMenu* opened = menu.menu();
        for (QAction* action : opened->actions()) {
            if (action->text() == QStringLiteral("Focus"))
                focus = action;
        }
        // Without the item the menu has to be closed by hand, or the click below would never
        // return; the assertion after it then reports the failure.
        if (focus != nullptr)
            QTest::mouseClick(opened, Qt::LeftButton, {}, opened->actionGeometry(focus).center());
        else
            opened->close();
    });
    QTest::mouseClick(&menu, Qt::LeftButton);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(model->settings().metric, Metric::contributions);
    EXPECT_EQ(view.controls().metricPicker().current(), 0);
    EXPECT_EQ(menu.text(), "Focus");
}

TEST_F(ScreenTest, StoredRangeAndAverageTheyDoNotListShowNoItemAndABoundedAverage)
{
    auto settings = octoSettings();
    settings.chartStyle = ChartStyle::columns;
    // Neither 45 days nor an average over 800000 days is among the choices, so both pickers show
    // no current item instead of a wrong one.
    settings.rangeDays = 45;
    settings.averageWindow = 800000;
    storeSettings(settings);
    auto& view = showDashboard();
    EXPECT_EQ(view.controls().rangePicker().currentIndex(), -1);
    EXPECT_EQ(view.controls().averagePicker().currentIndex(), -1);
    // The snapshot keeps the stored window as it is; the bound applies to the label. There 800000
    // becomes 365 and, in the last line, -3 becomes 0.
    EXPECT_EQ(model->snapshot().averageWindow, 800000);
    EXPECT_TRUE(view.chart().data().showsAverage);
    EXPECT_EQ(view.chart().data().averageLabel, QStringLiteral("365-day average"));
    EXPECT_EQ(DashboardView::averageLabel(-3), QStringLiteral("0-day average"));
}

TEST_F(ScreenTest, WithoutAUsableTokenTheGateReplacesTheChartAndItsNotice)
{
    storeSettings(prSettings(Metric::prsOpened));
    auto& view = showDashboard();
    EXPECT_TRUE(view.showsTokenGate());
    EXPECT_TRUE(view.tokenGate().isVisible());
    EXPECT_FALSE(view.chart().isVisible());
    EXPECT_FALSE(view.caption().isVisible());
    // The second row works on a chart that is not there. The metric picker and the configuration
    // menu stay available, because they are the way to a metric that needs no token.
    EXPECT_FALSE(view.controls().secondRow().isEnabled());
    EXPECT_TRUE(view.controls().metricPicker().isEnabled());
    EXPECT_TRUE(view.configurationMenuSlot().isEnabled());
    EXPECT_TRUE(view.controls().configurationMenu().isEnabled());
    const auto needed = SnapshotNotices::tokenNeeded(Metric::prsOpened);
    const auto& shown = view.notices().notices();
    // Makes sure the snapshot does carry the notice. Without this, its absence from the list below
    // would prove nothing, as the view leaves it out because the gate already says the same.
    ASSERT_NE(std::find(model->snapshot().notices.begin(), model->snapshot().notices.end(), needed),
        model->snapshot().notices.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), needed), shown.end());

    // Contributions need no token: the chart is back, with every notice.
    QTest::mouseClick(&view.controls().metricPicker().segment(0), Qt::LeftButton);
    EXPECT_FALSE(view.tokenGate().isVisible());
    EXPECT_TRUE(view.chart().isVisible());
    EXPECT_TRUE(view.controls().secondRow().isEnabled());
    // With the gate gone nothing is filtered, so the lists must be equal.
    EXPECT_EQ(view.notices().notices(), model->snapshot().notices);
}

TEST_F(ScreenTest, AClickedDayListsItsPullRequestsUntilTheCardIsClosed)
{
    auto settings = prSettings();
    settings.goal = Goal {Metric::prsMerged, 3};
    auto& view = showSample(settings);
    ASSERT_TRUE(view.chart().isVisible());
    EXPECT_FALSE(view.dayCard().isVisible());

    clickDay(view.chart(), QStringLiteral("Nov 10, 2023:"));
    settleLayout();
    // Fatal on failure, because the card's title and rows below depend on this selection.
    ASSERT_EQ(view.selectedDay(), CalendarDay::make(2023, 11, 10));
    auto& card = view.dayCard();
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.title(), QStringLiteral("Nov 10, 2023: 2 authored PRs merged"));
    const auto rows = card.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->titleLabel().fullText(), QStringLiteral("Add the calendar"));
    EXPECT_TRUE(rows[0]->link());
    // A title and an address from outside: shown as they stand, and no link.
    EXPECT_EQ(rows[1]->titleLabel().fullText().toStdString(), samplePullRequests()[4].title);
    EXPECT_EQ(rows[1]->titleLabel().textFormat(), Qt::PlainText);
    EXPECT_FALSE(rows[1]->link());
    EXPECT_TRUE(view.chart().data().isSelected(*CalendarDay::make(2023, 11, 10)));
    writeArtifact(*window, QStringLiteral("dashboard-day-selected"));
    writeArtifact(*window, QStringLiteral("dashboard-day-selected-x2"), 2);

    // A day without pull requests, then the close button.
    clickDay(view.chart(), QStringLiteral("Nov 12, 2023:"));
    // The card stays open for a day without pull requests and shows a note where the rows were.
    EXPECT_EQ(card.note(), QStringLiteral("No PRs counted this day."));
    EXPECT_TRUE(card.rows().empty());
    QTest::mouseClick(&card.closeButton(), Qt::LeftButton);
    // Closing the card also clears the selection in the view, so the day does not stay marked
    // behind a hidden card.
    EXPECT_FALSE(view.selectedDay());
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(card.closeButton().accessibleName(), QStringLiteral("Close day details"));
}

TEST_F(ScreenTest, ADayOutsideTheRangeIsTitledByItsDateAndContributionsListNothing)
{
    auto settings = prSettings();
    settings.rangeDays = 90;
    auto& view = showSample(settings);
    // Sixty days back lies inside the 90 days shown now and outside the 30 days chosen below, so
    // one date covers both titles.
    const CalendarDay old = today().adding(-60);
    view.setSelectedDay(old);
    EXPECT_EQ(view.dayCard().title().left(4), QStringLiteral("Sep "));

    emit view.controls().rangePicker().activated(0); // 30 days
    ASSERT_EQ(model->settings().rangeDays, 30);
    // The selection survives the shorter range. As the chart has no count for the day any more,
    // the title is the bare date.
    EXPECT_EQ(view.dayCard().title().toStdString(), old.description());
    EXPECT_EQ(view.dayCard().note(), QStringLiteral("No PRs counted this day."));

    QTest::mouseClick(&view.controls().metricPicker().segment(0), Qt::LeftButton);
    // Switching to contributions replaces the note as well: there are no single entries to list,
    // whatever day is selected.
    EXPECT_EQ(view.dayCard().note(), QStringLiteral("GitHub gives contributions as a daily total only."));
    EXPECT_TRUE(view.dayCard().rows().empty());
}

TEST_F(ScreenTest, TheQuotaCardShowsTodaysEvidence)
{
    auto settings = prSettings();
    // A goal of one is met by the single pull request the sample has for today, hence "Target
    // reached".
    settings.goal = Goal {Metric::prsMerged, 1};
    auto& view = showSample(settings);
    auto& card = view.quotaCard();
    ASSERT_TRUE(card.isVisible());
    EXPECT_EQ(card.statusLabel().text(), QStringLiteral("Target reached"));
    // The evidence is asked for by a click on the count; its rows are searched for after the
    // layout has settled.
    QTest::mouseClick(&card.countButton(), Qt::LeftButton);
    settleLayout();
    const auto rows = card.evidenceList().findChildren<EvidenceRow*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->titleLabel().fullText(), QStringLiteral("Fix the header on narrow windows"));
    EXPECT_EQ(view.caption().text(),
        QStringLiteral("1 authored PRs merged so far today. Source: GitHub search API, all readable repositories."));
    writeArtifact(*window, QStringLiteral("dashboard-quota-reached"));
}

TEST_F(ScreenTest, NoticesWrapBelowTheChartWithTheWidgetProblemFirst)
{
    storeSettings(octoSettings());
    // Something in the way of the widget's shared folder.
    std::filesystem::create_directories(xdg.data() / "Veskograph");
    // A regular file now has the folder's name, so nothing can be created below it. The stream is
    // a temporary and closes at the end of the statement, which puts the file in place before the
    // model starts.
    std::ofstream(xdg.data() / "Veskograph" / "shared") << "in the way";
    auto& view = showDashboard({640, 700});
    syncWith([this](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        cache->reset("octo");
        // Dated 3 * 86400 seconds, that is three days, before the sync, and taken from the profile
        // page, so the snapshot has notices of its own to follow the widget's.
        cache->replaceCalendar(sampleCalendar(), CalendarSource::profilePage, request.now() - Seconds {3 * 86400.0});
        return FakeSyncRunner::reportFor(request);
    });
    ASSERT_TRUE(model->widgetProblem());
    const auto& notices = view.notices().notices();
    ASSERT_GE(notices.size(), 3u);
    EXPECT_EQ(notices[0], *model->widgetProblem());
    // After the widget's problem come the snapshot's notices, complete and in their own order.
    EXPECT_EQ(std::vector<std::string>(notices.begin() + 1, notices.end()), model->snapshot().notices);

    // Every line is as tall as its text needs at its width, and nothing below covers it.
    const auto labels = view.notices().labels();
    // A label cut off by the layout would be lower than the height Qt computes for its text at the
    // width it really has.
    for (const auto* label : labels)
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    EXPECT_GT(labels.front()->height(), 2 * labels.front()->fontMetrics().height()); // the long one wraps
    for (std::size_t i = 1; i < labels.size(); ++i) {
        // Both rectangles are mapped to the window, so that they can be compared whatever the
        // labels' parents are.
        const QRect above(labels[i - 1]->mapTo(window.get(), QPoint()), labels[i - 1]->size());
        const QRect below(labels[i]->mapTo(window.get(), QPoint()), labels[i]->size());
        EXPECT_FALSE(above.intersects(below));
    }
    const QRect chart(view.chart().mapTo(window.get(), QPoint()), view.chart().size());
    const QRect first(labels.front()->mapTo(window.get(), QPoint()), labels.front()->size());
    EXPECT_LT(chart.bottom(), first.top());
    // Scrolls down for the artifact after the positions have been checked, since scrolling moves
    // every widget mapped above.
    view.scrollArea().verticalScrollBar()->setValue(view.scrollArea().verticalScrollBar()->maximum());
    writeArtifact(*window, QStringLiteral("dashboard-notices"));
}

TEST_F(ScreenTest, TheChartFillsATallWindowAndKeepsItsMinimumInAShortOne)
{
    auto settings = octoSettings();
    settings.chartStyle = ChartStyle::columns;
    storeSettings(settings);
    auto& view = showDashboard({780, 1000});
    syncWith([this](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        cache->reset("octo");
        cache->replaceCalendar(sampleCalendar(), CalendarSource::graphQL, request.now());
        return FakeSyncRunner::reportFor(request);
    });
    auto& scroll = view.scrollArea();
    // Tall: the column is exactly the visible height and the chart took the rest.
    EXPECT_EQ(scroll.widget()->height(), scroll.viewport()->height());
    EXPECT_GT(view.chart().height(), 220);
    EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 0);

    // At 320 pixels the column no longer fits. The chart gives way down to 220 and no further, and
    // the rest is reached by scrolling.
    window->resize(780, 320);
    settleLayout();
    EXPECT_EQ(view.chart().height(), 220);
    EXPECT_GT(scroll.widget()->height(), scroll.viewport()->height());
    EXPECT_GT(scroll.verticalScrollBar()->maximum(), 0);
}

TEST_F(ScreenTest, TheHeaderNamesTheAccountAndHowLongAgoItSynced)
{
    storeSettings(octoSettings());
    auto& view = showDashboard();
    syncWith([this](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        cache->reset("octo");
        cache->replaceCalendar(sampleCalendar(), CalendarSource::graphQL, request.now());
        return FakeSyncRunner::reportFor(request);
    });
    auto& header = view.header();
    EXPECT_TRUE(header.account().isVisible());
    EXPECT_EQ(header.account().text(), QStringLiteral("@octo"));
    EXPECT_TRUE(header.badge().isVisible());
    EXPECT_EQ(header.syncLine().text(), QStringLiteral("Synced now"));
    // Moves the fixture's clock by 300 seconds, which the line words as 5 minutes.
    clock.advance(Seconds {5 * 60});
    // Asked for directly, because no real time passes that could make the line renew its text.
    header.syncLine().reword();
    EXPECT_EQ(header.syncLine().text(), QStringLiteral("Synced 5 minutes ago"));
    EXPECT_EQ(view.caption().text(),
        QStringLiteral("%1 contributions so far today. Source: GitHub GraphQL API, account-wide.")
            .arg(*model->snapshot().todayCount));
}

TEST(DashboardCaption, NamesTodaysCountAndTheSource)
{
    // The caption is built from a snapshot alone, so no window or model is needed.
    DashboardSnapshot snapshot;
    snapshot.metric = Metric::prsOpened;
    snapshot.sourceLabel = "GitHub search API";
    // Without a count for today the first sentence is dropped, and without a scope the source
    // stands alone.
    EXPECT_EQ(DashboardView::captionText(snapshot), QStringLiteral("Source: GitHub search API."));
    snapshot.todayCount = 3;
    // The scope follows the source after a comma and is shown in lower case.
    snapshot.scopeLabel = "Octo/Site";
    EXPECT_EQ(DashboardView::captionText(snapshot),
        QStringLiteral("3 PRs opened so far today. Source: GitHub search API, octo/site."));
}

TEST_F(ScreenTest, CompactDensityTightensTheColumnAndTheControls)
{
    auto settings = octoSettings();
    storeSettings(settings);
    auto& view = showDashboard();
    EXPECT_EQ(view.column().spacing(), 20);
    EXPECT_EQ(view.controls().layout()->spacing(), 12);
    // Read again from the model, so that writing the settings back changes the density and nothing
    // else.
    settings = model->settings();
    settings.density = Density::compact;
    model->setSettings(settings);
    // Compact takes the column from 20 to 12 and the controls from 12 to 8, at once and without
    // building the view again.
    EXPECT_EQ(view.column().spacing(), 12);
    EXPECT_EQ(view.controls().layout()->spacing(), 8);
}

TEST_F(ScreenTest, EveryStateLooksRightInLightAndDark)
{
    auto settings = prSettings();
    settings.goal = Goal {Metric::prsMerged, 3};
    settings.chartStyle = ChartStyle::columns;
    showSample(settings);
    dashboard->setSelectedDay(*CalendarDay::make(2023, 11, 10));

    // WCAG's contrast ratio of two opaque colours.
    const auto contrast = [](const QColor& a, const QColor& b) {
        const auto luminance = [](const QColor& c) {
            // Undoes the sRGB curve, since the weights in the next line apply to linear light.
            const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
        };
        // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, and a
        // colour on itself gives 1.
        const double x = luminance(a) + 0.05;
        const double y = luminance(b) + 0.05;
        // The lighter colour is divided by the darker one, so the order of the arguments does not
        // matter and the result is at least 1.
        return std::max(x, y) / std::min(x, y);
    };
    // The colour most pixels of a rectangle have, and the one of its pixels that stands out most from it.
    const auto groundAndInk = [&](const QImage& image, const QRect& rect) {
        std::map<QRgb, int> counts;
        // QRect's bottom and right still belong to the rectangle, hence the <=. The rectangle has
        // to lie within the image.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                ++counts[image.pixel(x, y)];
        const QColor ground(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first);
        // Starts at the ground, so a rectangle of one colour gives the same colour twice. Their
        // contrast of 1 then fails the check for readable text.
        QColor ink = ground;
        for (const auto& [rgb, count] : counts) {
            if (contrast(QColor(rgb), ground) > contrast(ink, ground))
                ink = QColor(rgb);
        }
        return std::pair {ground, ink};
    };
    // The window shows its palette's background around the header, and every text on it reads clearly in every state:
    // the day card for 10 November, the quota and the header among them.
    const auto checkLooks = [&](const QString& name) {
        SCOPED_TRACE(name.toStdString());
        settleLayout();
        // Rendered after the layout has settled. The rectangles below are in window coordinates
        // and are used as pixel positions in this image.
        const QImage image = renderWidget(*window);
        const QRect header(dashboard->header().mapTo(window.get(), QPoint()), dashboard->header().size());
        const QColor ground = groundAndInk(image, header).first;
        EXPECT_TRUE(near(ground, window->palette().color(QPalette::Window)));
        EXPECT_TRUE(dashboard->dayCard().isVisibleTo(window.get()));
        EXPECT_EQ(dashboard->dayCard().title(), QStringLiteral("Nov 10, 2023: 2 authored PRs merged"));
        // Collects the labels really measured. The loop may skip labels, so without this list it
        // could pass having checked none of the important ones.
        std::set<QString> read;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // Cut to the image, because labels can reach beyond the window when the column
            // scrolls.
            const QRect rect = QRect(label->mapTo(window.get(), QPoint()), label->size()) & image.rect();
            // Hidden and blank labels have no ink to measure, and a strip of fewer than 6 pixels
            // may show too little of the letters to judge them.
            if (!label->isVisibleTo(window.get()) || label->text().trimmed().isEmpty() || rect.height() < 6)
                continue;
            const auto [behind, ink] = groundAndInk(image, rect);
            // A ratio of 3 is required; on failure the label's text and both colours are printed,
            // so the place can be found without the artifact.
            EXPECT_GE(contrast(behind, ink), 3.0)
                << label->text().toStdString() << " " << behind.name().toStdString() << " " << ink.name().toStdString();
            read.insert(label->text());
        }
        for (const QString& text : {QStringLiteral("Veskograph"), QStringLiteral("Daily vesk quota"),
                 QStringLiteral("Nov 10, 2023: 2 authored PRs merged"), QStringLiteral("Synced now")})
            EXPECT_TRUE(read.contains(text)) << text.toStdString();
        writeArtifact(image, name);
        // Returned so that the caller can compare the backgrounds of the two appearances.
        return ground;
    };
    std::vector<QColor> grounds;
    for (const bool dark : {false, true}) {
        setAppearance(*window, dark);
        grounds.push_back(checkLooks(dark ? QStringLiteral("dashboard-dark") : QStringLiteral("dashboard-light")));
    }
    // Shows that the appearance really changed. Both passes could otherwise have measured the same
    // window twice and succeeded.
    EXPECT_GT(contrast(grounds[0], grounds[1]), 3.0) << "the dark window is dark";

    // Settings are read from the model again and changed in density and style together, so the
    // third look covers the compact layout and the grid in light.
    settings = model->settings();
    settings.density = Density::compact;
    settings.chartStyle = ChartStyle::grid;
    model->setSettings(settings);
    setAppearance(*window, false);
    checkLooks(QStringLiteral("dashboard-compact"));
}
