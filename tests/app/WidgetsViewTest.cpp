/*
 * Checks the Widgets settings section over a real model in both directions: settings, quota and
 * token state must reach the controls, notes and previews, and a control must write back just its
 * own field. Tests store settings, and sometimes a token, before showWidgets creates the model and
 * the view. They then change the model or operate a control, let the layout settle, and compare
 * the parts of a size's section with the model's settings and snapshot. The later tests cover the
 * previews' pixels, clicks, ageing text and keyboard and screen reader access.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "app-tests/ScreenFixture.h"
#include "app/common/SegmentedPicker.h"
#include "app/settings/SectionHeader.h"
#include "app/widgets/WidgetPreview.h"
#include "app/widgets/WidgetSizeSection.h"
#include "app/widgets/WidgetsView.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The Widgets section in a themed window over the real model, as the main window shows it.
struct WidgetsTest : ScreenTest {
    // The section built by the latest showWidgets call. It is null until then, and parts() uses it
    // without a check.
    WidgetsView* view = nullptr;

    // Starts the model only if there is none yet, so a second call in one test keeps the settings,
    // token and sync and just puts a new view over them. Anything the model should load must
    // therefore be stored before the first call, and references into the former view should not be
    // kept across a call.
    WidgetsView& showWidgets(bool dark = false)
    {
        if (!model)
            start();
        view = new WidgetsView(*model);
        showScreen(view, {720, 1500}, dark); // every section in view
        return *view;
    }

    const WidgetSizeSection::Parts& parts(WidgetSize size) const { return view->section(size).parts(); }

    // Accepts null because not every size has every part. isVisibleTo asks whether the widget
    // would show along with the window, so the answer does not depend on the window being on the
    // screen.
    bool shown(const QWidget* widget) const { return widget != nullptr && widget->isVisibleTo(window.get()); }
};

QStringList items(const QComboBox& picker)
{
    // Keeps the picker's order, so comparing the result checks the positions as well as the words;
    // the tests pick items by position.
    QStringList texts;
    for (int i = 0; i < picker.count(); ++i)
        texts << picker.itemText(i);
    return texts;
}

// Picks an item with the keyboard, as a user of the pop-up picker would.
void choose(QComboBox& picker, int index)
{
    // Moves one item at a time and reads the index again after each key: from 0 to 2 it presses
    // Down twice. The limit of 8 steps ends the loop if the picker ignores the keys.
    for (int step = 0; step < 8 && picker.currentIndex() != index; ++step)
        QTest::keyClick(&picker, picker.currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    // A failed ASSERT returns from this helper only, not from the calling test, which goes on.
    ASSERT_EQ(picker.currentIndex(), index);
}

// Distinct values in every size and in the Activity settings, so a write to the wrong place shows.
DashboardSettings distinctSettings()
{
    // No size starts on opened pull requests or on today's count, and the large one starts on a
    // line over 90 days. The values picked in the control test are thus real changes.
    DashboardSettings s = AppModelTest::octoSettings();
    s.metric = Metric::prsOpened;
    s.chartStyle = ChartStyle::columns;
    s.widgets.small = {WidgetHeadline::quota, Metric::contributions, ChartStyle::grid, 90};
    s.widgets.medium = {WidgetHeadline::quota, Metric::prsMerged, ChartStyle::columns, 30};
    s.widgets.large = {WidgetHeadline::quota, Metric::contributions, ChartStyle::line, 90};
    return s;
}

} // namespace

TEST_F(WidgetsTest, EachSizeShowsItsRowsByItsSettingsTheQuotaAndTheTokenState)
{
    struct Case {
        const char* name;
        bool token; // a token of octo's verified by a sync
        bool quota; // a daily quota is on (it counts only with a usable token)
        WidgetSize size;
        WidgetPanelSettings panel;
        const char* quotaNote; // empty: none
        const char* tokenNote; // empty: none
        const char* fixedWindow; // empty: none
        const char* windowPicker; // the item shown; empty: no picker
    };
    const char* const off = "No daily PR quota is on, so this shows today's count. Turn one on in Settings.";
    const char* const needsToken = "The daily PR quota counts pull requests and needs a GitHub token, so this shows "
                                   "today's count. Add one in Settings.";
    // The quota note depends on the headline first: with today's count there is none, even with a
    // quota on and no token. With the quota headline, a quota that is off gives the first text,
    // with or without a token, and one that is on but lacks a token gives the second. The medium
    // size says 7 days whether 90 or 30 is stored, and the large grid says 5 weeks; only large
    // columns and lines offer the picker.
    const Case cases[] = {
        {"small-quota-off", false, false, WidgetSize::small,
            {WidgetHeadline::quota, Metric::contributions, ChartStyle::grid, 90}, off, "", "", ""},
        {"small-quota-on-no-token", false, true, WidgetSize::small,
            {WidgetHeadline::quota, Metric::contributions, ChartStyle::grid, 90}, needsToken, "", "", ""},
        {"small-today-merged-no-token", false, true, WidgetSize::small,
            {WidgetHeadline::today, Metric::prsMerged, ChartStyle::grid, 90}, "",
            "Authored PRs merged needs a GitHub token.", "", ""},
        {"medium-opened-no-token", false, false, WidgetSize::medium,
            {WidgetHeadline::quota, Metric::prsOpened, ChartStyle::grid, 90}, off, "PRs opened needs a GitHub token.",
            "Last 7 days", ""},
        {"large-grid-contributions-no-token", false, false, WidgetSize::large,
            {WidgetHeadline::today, Metric::contributions, ChartStyle::grid, 90}, "", "", "Last 5 weeks", ""},
        {"small-merged-token", true, true, WidgetSize::small,
            {WidgetHeadline::quota, Metric::prsMerged, ChartStyle::grid, 90}, "", "", "", ""},
        {"medium-quota-off-token", true, false, WidgetSize::medium,
            {WidgetHeadline::quota, Metric::contributions, ChartStyle::line, 30}, off, "", "Last 7 days", ""},
        {"large-columns-30-token", true, true, WidgetSize::large,
            {WidgetHeadline::quota, Metric::prsMerged, ChartStyle::columns, 30}, "", "", "", "Last 30 days"},
        {"large-line-90-token", true, false, WidgetSize::large,
            {WidgetHeadline::today, Metric::prsOpened, ChartStyle::line, 90}, "", "", "", "Last 90 days"},
    };
    storeSettings(octoSettings());
    showWidgets();
    // The pass without a token comes first, because the token is added to the same model and stays
    // there for the second pass.
    for (const bool token : {false, true}) {
        if (token) {
            ASSERT_EQ(model->addToken("github_pat_octo", "Personal").kind, TokenAddOutcome::Case::added);
            settle();
            // Supplies the sync that makes the new token a verified one, which the assertion on
            // tokenUsable then confirms.
            syncSample(samplePullRequests());
        }
        ASSERT_EQ(model->tokenUsable(), token);
        for (const auto& c : cases) {
            if (c.token != token)
                continue;
            // Works on a copy of the current settings, so the sizes not under test keep what
            // earlier cases gave them; only the goal and this size's panel are set.
            DashboardSettings settings = model->settings();
            // A quota is a goal on merged pull requests, here 3 a day; no goal means that it is
            // off.
            settings.goal = c.quota ? std::optional<Goal>(Goal {Metric::prsMerged, 3}) : std::nullopt;
            settings.widgets[c.size] = c.panel;
            model->setSettings(settings);
            settleLayout();
            // A goal alone is not enough: the second case has one but no token, so its snapshot
            // must carry no quota.
            ASSERT_EQ(model->snapshot().quota.has_value(), c.quota && token) << c.name;

            const auto& p = parts(c.size);
            const bool small = c.size == WidgetSize::small;
            EXPECT_EQ(p.headline->currentText(),
                c.panel.headline == WidgetHeadline::quota ? "Daily PR quota" : "Today's count")
                << c.name;
            // Picker positions are the numeric values of Metric, so the items and the enumeration
            // have to keep the same order.
            EXPECT_EQ(p.metric->currentIndex(), static_cast<int>(c.panel.metric)) << c.name;
            EXPECT_EQ(p.metricLabel->text(), small ? "Count" : "Metric") << c.name;
            EXPECT_EQ(p.metric->accessibleName(), p.metricLabel->text()) << c.name;
            EXPECT_EQ(shown(p.countNote), small) << c.name;
            // A row that is not shown reads as empty.
            const auto shownText = [&](const QLabel* label) { return shown(label) ? label->text() : QString(); };
            EXPECT_EQ(shownText(p.quotaNote), c.quotaNote) << c.name;
            EXPECT_EQ(shownText(p.tokenNote), c.tokenNote) << c.name;
            EXPECT_EQ(shownText(p.fixedWindow), c.fixedWindow) << c.name;
            EXPECT_EQ(shown(p.view), c.size == WidgetSize::large) << c.name;
            // For a size without a view picker both sides become -1 and the check passes;
            // otherwise the chosen segment must equal the numeric value of the chart style.
            EXPECT_EQ(p.view ? p.view->current() : -1, p.view ? static_cast<int>(c.panel.chartStyle) : -1) << c.name;
            // A hidden or absent picker reads as empty text, in line with the empty entries of the
            // table.
            EXPECT_EQ(shown(p.window) ? p.window->currentText() : QString(), c.windowPicker) << c.name;
            writeArtifact(view->section(c.size), QStringLiteral("widgets-%1").arg(QLatin1String(c.name)));
        }
    }
    // The texts that never change.
    EXPECT_EQ(parts(WidgetSize::small).countNote->text(), "Used when the headline is today's count.");
    EXPECT_EQ(items(*parts(WidgetSize::large).window), (QStringList {"Last 30 days", "Last 90 days"}));
    EXPECT_EQ(items(*parts(WidgetSize::small).headline), (QStringList {"Daily PR quota", "Today's count"}));
    EXPECT_EQ(
        items(*parts(WidgetSize::medium).metric), (QStringList {"Contributions", "PRs opened", "Authored PRs merged"}));
    // Both lists are indexed by the numeric value of WidgetSize, so they must stay in the order
    // small, medium, large.
    const QStringList titles {"Small widget", "Medium widget", "Large widget"};
    const QStringList details {"Headline and last sync time.", "Headline and the last 7 days as tiles.",
        "Headline and a calendar grid, columns, or line."};
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium, WidgetSize::large}) {
        EXPECT_EQ(parts(size).header->title(), titles[static_cast<int>(size)]);
        EXPECT_EQ(parts(size).header->detail(), details[static_cast<int>(size)]);
    }
    EXPECT_TRUE(view->intro().text().contains("veskograph-widget --size small, medium or large"));
}

TEST_F(WidgetsTest, EachControlWritesItsOneFieldOfItsOwnSizeOnly)
{
    // One user action paired with the single edit it should cause; act works on the real controls,
    // expected on a copy of that size's settings.
    struct Case {
        const char* name;
        WidgetSize size;
        std::function<void(const WidgetSizeSection::Parts&)> act;
        std::function<void(WidgetPanelSettings&)> expected;
    };
    // Position 1 is today's count in the headline picker and opened pull requests in the metric
    // picker.
    const auto headlineToday = [](const WidgetSizeSection::Parts& p) { choose(*p.headline, 1); };
    const auto metricOpened = [](const WidgetSizeSection::Parts& p) { choose(*p.metric, 1); };
    // In the last two entries segment 0 of the view picker is the grid and item 0 of the window
    // picker is 30 days.
    const std::vector<Case> cases {
        {"small headline", WidgetSize::small, headlineToday, [](auto& p) { p.headline = WidgetHeadline::today; }},
        {"medium headline", WidgetSize::medium, headlineToday, [](auto& p) { p.headline = WidgetHeadline::today; }},
        {"large headline", WidgetSize::large, headlineToday, [](auto& p) { p.headline = WidgetHeadline::today; }},
        {"small metric", WidgetSize::small, metricOpened, [](auto& p) { p.metric = Metric::prsOpened; }},
        {"medium metric", WidgetSize::medium, metricOpened, [](auto& p) { p.metric = Metric::prsOpened; }},
        {"large metric", WidgetSize::large, metricOpened, [](auto& p) { p.metric = Metric::prsOpened; }},
        {"large view", WidgetSize::large, [](const auto& p) { QTest::mouseClick(&p.view->segment(0), Qt::LeftButton); },
            [](auto& p) { p.chartStyle = ChartStyle::grid; }},
        {"large window", WidgetSize::large, [](const auto& p) { choose(*p.window, 0); },
            [](auto& p) { p.windowDays = 30; }},
    };
    storeSettings(distinctSettings());
    showWidgets();
    for (const auto& c : cases) {
        // Puts back the same start for each case, so that one case's write cannot hide or cause a
        // failure in the next.
        model->setSettings(distinctSettings());
        settleLayout();
        // The expected value is the entire settings with one field edited, so a stray write to
        // another size or to the Activity settings also fails the comparison.
        DashboardSettings expected = model->settings();
        c.expected(expected.widgets[c.size]);
        // Created after the reset above, so the reset's own signal is not counted.
        QSignalSpy writes(model.get(), &AppModel::settingsChanged);

        c.act(parts(c.size));
        settleLayout();
        EXPECT_EQ(model->settings(), expected) << c.name;
        // Each picker target is one key press from its start, for example merged at 2 up to opened
        // at 1, or 90 days at 1 up to 30 days at 0. A target further away would pass through other
        // items and could write more than once.
        EXPECT_EQ(writes.count(), 1) << c.name;
        // The snapshot's panel and the preview follow at once.
        const auto panel = model->snapshot().widget(c.size);
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(panel->headline, expected.widgets[c.size].headline) << c.name;
        EXPECT_EQ(panel->metric, expected.widgets[c.size].metric) << c.name;
        EXPECT_EQ(panel->chartStyle, expected.widgets[c.size].chartStyle) << c.name;
        // The preview must hold the very state that the model now reports, not the one from before
        // the action.
        EXPECT_EQ(parts(c.size).preview->content().data().snapshot, model->snapshot()) << c.name;
    }
}

TEST_F(WidgetsTest, ControlsFollowAChangeFromElsewhereWithoutWritingBack)
{
    storeSettings(distinctSettings());
    showWidgets();
    // A stored window the picker does not offer, and new values in every control (a configuration applied
    // elsewhere, say).
    DashboardSettings changed = distinctSettings();
    changed.widgets.small.headline = WidgetHeadline::today;
    changed.widgets.medium.metric = Metric::contributions;
    // 45 days lies outside the two windows on offer, 30 and 90, so the picker has nothing to
    // select.
    changed.widgets.large = {WidgetHeadline::today, Metric::prsMerged, ChartStyle::columns, 45};
    // A combo box also signals when code changes its index, so updating the controls could easily
    // be taken for a user's choice and written back. The spy would show that as a second signal.
    QSignalSpy writes(model.get(), &AppModel::settingsChanged);
    model->setSettings(changed);
    settleLayout();

    EXPECT_EQ(writes.count(), 1) << "the model's own write alone";
    // The 45 days must survive in the settings although no item stands for them; a write from the
    // empty selection would lose them.
    EXPECT_EQ(model->settings(), changed);
    EXPECT_EQ(parts(WidgetSize::small).headline->currentIndex(), 1);
    EXPECT_EQ(parts(WidgetSize::medium).metric->currentIndex(), 0);
    const auto& large = parts(WidgetSize::large);
    EXPECT_EQ(large.metric->currentIndex(), 2);
    EXPECT_EQ(large.view->current(), 1);
    // -1 is Qt's index for no selection. The picker still shows, since the columns view has a
    // choice of window.
    EXPECT_EQ(large.window->currentIndex(), -1) << "no item for 45 days";
    EXPECT_TRUE(shown(large.window));
    EXPECT_FALSE(shown(large.fixedWindow));
}

TEST_F(WidgetsTest, PreviewsAreTheWidgetsFramesOnTheirCardInEitherAppearance)
{
    storeSettings(octoSettings());
    saveToken("github_pat_octo", "Personal", "octo");
    for (const bool dark : {false, true}) {
        showWidgets(dark);
        // One sync is enough: the second showWidgets call keeps the model, so the dark pass shows
        // the same data.
        if (!dark)
            syncSample(samplePullRequests());
        const SystemColors& system = SystemColors::of(dark);
        // Frames and names are both looked up by the numeric value of the size: small, medium,
        // large.
        const QSize frames[] = {{170, 170}, {364, 170}, {364, 382}};
        const char* names[]
            = {"Preview of the small widget", "Preview of the medium widget", "Preview of the large widget"};
        for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium, WidgetSize::large}) {
            const auto index = static_cast<std::size_t>(size);
            WidgetPreview& preview = *parts(size).preview;
            EXPECT_EQ(preview.size(), frames[index]);
            // One element for a screen reader that holds the widget's own named parts.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&preview);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), names[index]);
            // A single child, the widget's content, keeps the named parts inside reachable through
            // the preview.
            ASSERT_EQ(accessible->childCount(), 1);
            EXPECT_EQ(accessible->child(0)->object(), &preview.content());
            EXPECT_EQ(preview.content().data().size, size);
            EXPECT_EQ(preview.content().data().snapshot, model->snapshot());
            EXPECT_EQ(preview.content().context().dark, dark) << "the application's appearance";
            // Draws at normal and double density while the sample points below stay the same,
            // measured in the frame's own units.
            for (const qreal ratio : {1.0, 2.0}) {
                const QImage image = renderWidget(preview, ratio);
                const qreal w = frames[index].width();
                // Samples 10 units in from the left edge, at height 100 in the two 364 wide frames
                // and at 80 in the 170 wide one.
                EXPECT_TRUE(near(pixelAt(image, 10, w > 200 ? 100 : 80), system.tertiaryFill, 4))
                    << "fill inside the margin, " << index;
                // A quarter unit down still falls in the first row of pixels at double density, as
                // 0.25 times 2 is 0.5. The edge line gets a wider tolerance than the flat fill.
                EXPECT_TRUE(near(pixelAt(image, w / 2, 0.25), system.separator, 12)) << "the top edge, " << index;
                // The rounding cuts off the point (1, 1), so finding the fill there would mean a
                // square corner.
                EXPECT_FALSE(near(pixelAt(image, 1, 1), system.tertiaryFill, 4))
                    << "outside the rounded corner, " << index;
                writeArtifact(image,
                    QStringLiteral("widgets-preview-%1-%2-x%3")
                        .arg(QString::fromStdString(title(size)), dark ? "dark" : "light")
                        .arg(ratio));
            }
        }
        writeArtifact(*window, dark ? QStringLiteral("widgets-dark") : QStringLiteral("widgets-light"));
    }
}

TEST_F(WidgetsTest, AClickOnAPreviewDoesNothing)
{
    storeSettings(octoSettings());
    saveToken("github_pat_octo", "Personal", "octo");
    showWidgets();
    syncSample(samplePullRequests());
    OpenedPages pages;
    // Sends addresses of the veskograph scheme to the open slot of pages, so that a link followed
    // from a preview would be recorded.
    QDesktopServices::setUrlHandler(QStringLiteral("veskograph"), &pages, "open");
    const DashboardSettings before = model->settings();
    QSignalSpy writes(model.get(), &AppModel::settingsChanged);
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium, WidgetSize::large}) {
        WidgetPreview& preview = *parts(size).preview;
        const QPoint centre = preview.rect().center();
        // The pointer passes through the picture and its painted days to the card beneath.
        const QWidget* under = window->childAt(preview.mapTo(window.get(), centre));
        EXPECT_NE(under, &preview);
        EXPECT_NE(under, &preview.content());
        // The first click goes through the native window and finds its target by position; the
        // second is sent straight to the preview and skips that search. Neither may have an
        // effect.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, preview.mapTo(window.get(), centre));
        QTest::mouseClick(&preview, Qt::LeftButton, {}, centre);
    }
    // Settling comes before the handler is removed, so that an address opened with a delay is
    // still caught.
    settleLayout();
    // The handler is registered for the whole application and pages is local to this test, so it
    // is taken out before the test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("veskograph"));
    EXPECT_TRUE(pages.pages.empty());
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(model->settings(), before);
    // The large preview is the last one clicked, so it would hold the focus if a click could give
    // it.
    EXPECT_EQ(QApplication::focusWidget() == parts(WidgetSize::large).preview, false);
}

TEST_F(WidgetsTest, ThePreviewsAgeTextTurnsAtEachMinuteOfTheClock)
{
    storeSettings(octoSettings());
    saveToken("github_pat_octo", "Personal", "octo");
    showWidgets();
    syncSample(samplePullRequests());
    // The time of the sync is the base for the expected turns. It may be read only after
    // syncSample, as the optional is empty without a successful sync.
    const Instant synced = *model->snapshot().lastSuccessfulSync;
    WidgetPreview& preview = *parts(WidgetSize::medium).preview;
    // Builds the footer anew from what the preview holds at the moment of the call, so it changes
    // only when the preview has been given a new time.
    const auto footer
        = [&] { return widgetContentModel(preview.content().data(), preview.content().context()).footerSync; };
    auto* timer = preview.ageTimer().findChild<QTimer*>(QStringLiteral("syncLineTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(footer().endsWith("(just now)")) << footer().toStdString();
    EXPECT_EQ(preview.ageTimer().nextReword(), synced + Seconds {60});

    // 59 seconds is one short of the first turn, so the text must still say just now.
    clock.advance(Seconds {59});
    QMetaObject::invokeMethod(timer, "timeout"); // a timer that fires early changes nothing
    EXPECT_TRUE(footer().endsWith("(just now)")) << footer().toStdString();
    clock.advance(Seconds {1});
    // Emitting timeout by hand stands in for the wait; the test clock moves only when it is
    // advanced.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(footer().endsWith("(1m ago)")) << footer().toStdString();
    EXPECT_EQ(preview.ageTimer().nextReword(), synced + Seconds {120});
    // The clock stood at 60 seconds after the sync; 65 minutes more make 66, which reads as 1h
    // 06m.
    clock.advance(Seconds {65 * 60});
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(footer().endsWith("(1h 06m ago)")) << footer().toStdString();
    // The text still counts minutes beyond the first hour, so the timer may not sleep for more
    // than one.
    EXPECT_LE(timer->interval(), 60 * 1000);
    writeArtifact(preview, QStringLiteral("widgets-preview-age"));
}

TEST_F(WidgetsTest, TabReachesEveryControlAndEachIsNamedForAScreenReader)
{
    storeSettings(distinctSettings()); // the large size in the line view: its window picker shows
    showWidgets();
    window->activateWindow();
    // Key focus belongs to the active window, so the window is made active before the first
    // control takes the focus.
    QApplication::setActiveWindow(window.get());
    parts(WidgetSize::small).headline->setFocus();
    std::vector<QWidget*> reached;
    // Follows Tab from the small headline until a widget comes up twice or nothing has the focus.
    // The limit of 40 ends the walk even if neither happens.
    for (int i = 0; i < 40 && QApplication::focusWidget() != nullptr; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (std::find(reached.begin(), reached.end(), focus) != reached.end())
            break; // round again
        reached.push_back(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    std::vector<QWidget*> controls;
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium, WidgetSize::large}) {
        controls.push_back(parts(size).headline);
        controls.push_back(parts(size).metric);
    }
    const auto& large = parts(WidgetSize::large);
    // Only the large size contributes a window picker, which shows because the stored style is a
    // line.
    controls.push_back(large.window);
    // The focus lands on a segment and not on the view picker around it, so the search is for any
    // one of its buttons.
    const auto segments = large.view->findChildren<QAbstractButton*>();
    EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [&](QAbstractButton* segment) {
        return std::find(reached.begin(), reached.end(), segment) != reached.end();
    })) << "the view picker is one stop (the arrow keys move between its segments)";
    for (QWidget* control : controls) {
        EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
            << control->metaObject()->className();
        // Being reachable is not enough: a control without an accessible name would be read out
        // with no hint of its purpose.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
    for (const auto& widget : reached)
        EXPECT_EQ(dynamic_cast<WidgetPreview*>(widget), nullptr) << "a preview is no control";
    // Pop-up pickers are named by their row's title (a Linux screen reader also hears it through the buddy label).
    EXPECT_EQ(large.window->accessibleName(), "Window");
    EXPECT_EQ(large.view->accessibleName(), "View");
    EXPECT_EQ(parts(WidgetSize::medium).headline->accessibleName(), "Headline");
    EXPECT_EQ(parts(WidgetSize::small).metric->accessibleName(), "Count");
}
