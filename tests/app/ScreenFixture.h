#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "app-tests/AppModelFixture.h"
#include "app/common/SettingsAnchor.h"
#include "app/dashboard/DashboardView.h"
#include "gui-tests/GuiTestSupport.h"
#include "model/ContributionSeries.h"
#include "model/PullRequestRecord.h"

namespace vesk::testing {

// The light or dark palette a themed window of the program would have.
void setAppearance(QWidget& root, bool dark);

// The text colour a widget's palette writes with.
QColor textColor(const QWidget& widget);

// How far a control stands out in a picture of `window`: its outline (a check box's: its box's) from what is two
// pixels beside it, and the text of a check box, button, combo box or field from what is right behind that text (a
// check box's surroundings, the face, the field's inside); `text` is 0 for other controls.
struct ControlContrast {
    double edge = 0;
    double text = 0;
    std::string where; // the colours read, for a failure's message
};
ControlContrast controlContrast(const QImage& image, const QWidget& control, const QWidget& window);

// Collects every address handed to the desktop for opening (instead of a browser) while it lives.
class OpenedPages : public QObject {
    Q_OBJECT

public:
    OpenedPages();
    ~OpenedPages() override;

    std::vector<QUrl> pages;

public slots:
    void open(const QUrl& url);
};

// The real model on the fakes of its layers, with the dashboard shown in a themed window as the program shows it.
struct ScreenTest : AppModelTest {
    std::unique_ptr<QWidget> window;
    DashboardView* dashboard = nullptr;
    std::vector<SettingsAnchor> anchors; // every place the dashboard asked the settings to open at

    ~ScreenTest() override;

    // Starts the model (unless started) and shows the dashboard in a window of that size.
    DashboardView& showDashboard(QSize size = {780, 860});
    // Starts the model (unless started) and shows a screen made over it in a themed window of that size and
    // appearance, as the program shows its screens.
    void showScreen(QWidget* screen, QSize size, bool dark = false);
    // Lets one sync run with the script and the event loop deliver its results.
    void syncWith(FakeSyncRunner::Script script);
    // A sync that fills the cache with `sampleCalendar` and `pullRequests` and verifies every token as octo's.
    void syncSample(std::vector<PullRequestRecord> pullRequests);
    // The dashboard with these settings and a token of octo's, after a sync of the sample data.
    DashboardView& showSample(const DashboardSettings& settings);
    // Lays the window out again (after a change that resizes the column).
    void settleLayout();

    // Today in the fixture's clock: 2023-11-14 (UTC and Berlin alike).
    CalendarDay today() const;
    // The start of a day in UTC plus hours.
    static Instant at(const CalendarDay& day, double hours);
    // 120 days of contributions up to today, varied.
    CalendarCounts sampleCalendar() const;
    // Three pull requests today (one a draft, one merged), two merged on 2023-11-10, one with a hostile title and
    // address.
    std::vector<PullRequestRecord> samplePullRequests() const;
};

} // namespace vesk::testing
