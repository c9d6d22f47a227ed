/*
 * Follows merged pull requests from a simulated GitHub server through a real sync into the
 * dashboard's day card. The expected list is computed from the server's own data, independently of
 * the model, and compared with the rows shown after a click on the chart. Settings and token must
 * be stored before startSynced(), and the sync must be done before the dashboard is read.
 */
#include <gtest/gtest.h>

#include <map>

#include <QTest>

#include "app-tests/ScreenEndToEnd.h"
#include "app/common/TextLabels.h"
#include "app/dashboard/DashboardHeader.h"
#include "app/dashboard/DayCard.h"
#include "app/dashboard/PullRequestRow.h"
#include "views/DayText.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Used twice, for the simulated server and for the saved token, so that both sides know the same
// value.
const std::string kToken = "github_pat_11AAAAAAA0octoDashboard";

// The dashboard against the simulated GitHub, 300 pull requests over 120 days.
struct DashboardEndToEnd : ScreenEndToEnd {
    DashboardEndToEnd()
        : ScreenEndToEnd(kToken, 300, 120)
    { }
};

} // namespace

TEST_F(DashboardEndToEnd, TheDayCardListsThePullRequestsTheServerMergedThatDay)
{
    auto settings = octoSettings();
    settings.login.clear(); // the account comes from the token
    settings.metric = Metric::prsMerged;
    storeSettings(settings);
    saveToken(kToken, "Personal");
    startSynced();
    ASSERT_TRUE(model->lastReport());
    ASSERT_FALSE(model->lastReport()->pullRequestError);
    auto& view = showDashboard();
    EXPECT_EQ(view.header().account().text(), QStringLiteral("@octo"));
    ASSERT_TRUE(view.chart().isVisible());

    // The busiest merge day of the range, as the server has it.
    std::map<CalendarDay, std::vector<SimulatedPullRequest>> merged;
    for (const auto& pr : github.pullRequests("octo")) {
        if (pr.mergedAt)
            merged[CalendarDay::containing(*pr.mergedAt, TimeZone::utc())].push_back(pr);
    }
    // The first day the chart covers; busier days before it cannot be clicked and are left out
    // below.
    const CalendarDay first = model->snapshot().points.front().day;
    auto busiest = merged.end();
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        // The strict comparison keeps the earliest of several equally busy days.
        if (it->first >= first && (busiest == merged.end() || it->second.size() > busiest->second.size()))
            busiest = it;
    }
    ASSERT_NE(busiest, merged.end());
    // With a single pull request the comparison could not show that the card lists several.
    ASSERT_GE(busiest->second.size(), 2u);

    // Includes the colon after the date, as the chart's item names have it; the card's title
    // starts with the same text.
    const QString prefix = abbreviatedDate(busiest->first, viewContext(view.chart())) + QLatin1Char(':');
    bool clicked = false;
    for (const auto& item : view.chart().items()) {
        if (item.pressable && item.name.startsWith(prefix)) {
            QTest::mouseClick(&view.chart(), Qt::LeftButton, {}, item.rect.center().toPoint());
            clicked = true;
            break;
        }
    }
    ASSERT_TRUE(clicked) << prefix.toStdString();
    settleLayout();
    ASSERT_EQ(view.selectedDay(), busiest->first);

    // Multisets ignore the order of the rows but still notice one that is missing or shown twice.
    std::multiset<std::string> expected, shown;
    for (const auto& pr : busiest->second)
        expected.insert(pr.repository + " #" + std::to_string(pr.number) + " " + pr.title);
    for (const auto* row : view.dayCard().rows()) {
        shown.insert(row->repositoryText().toStdString() + " " + row->titleLabel().fullText().toStdString());
        EXPECT_TRUE(row->link()) << row->repositoryText().toStdString();
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(view.dayCard().title(), prefix + QStringLiteral(" %1 authored PRs merged").arg(busiest->second.size()));
    writeArtifact(*window, QStringLiteral("dashboard-after-sync"));
}
