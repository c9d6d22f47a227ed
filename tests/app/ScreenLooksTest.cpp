/*
 * Builds real widgets and checks how they look and how the keyboard moves through them, by
 * measuring colours, rows of ink, fonts and the order of Tab stops. The picture tests lay a widget
 * out, render it, and then read pixels at places computed from its geometry, so a change in
 * margins or sizes can move a probe off its target. Palette, theme and focus belong to the window
 * and are set before a picture is taken. tabStops and expectFocusRings walk the focus with real
 * Tab keys, which needs an active window. Pictures given to writeArtifact are for people to look
 * at; no check here reads them back.
 */
#include <gtest/gtest.h>

#include <set>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app-tests/PanelFixture.h"
#include "app-tests/ShellFixture.h"
#include "app/common/CapsuleSegments.h"
#include "app/common/ConfigurationMenu.h"
#include "app/common/DialogLooks.h"
#include "app/common/GlassLooks.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/TextLabels.h"
#include "app/dashboard/ConnectionBadge.h"
#include "app/dashboard/DashboardControls.h"
#include "app/dashboard/DashboardHeader.h"
#include "app/dashboard/NoticeList.h"
#include "app/dashboard/QuotaCard.h"
#include "app/panel/MenuPanel.h"
#include "app/shell/Appearance.h"
#include "app/shell/MainView.h"
#include "app/shell/TrayIcon.h"
#include "theme/ThemePreset.h"
#include "views/ThemeEnvironment.h"
#include "views/TrendChart.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The screens' shared looks over the real model, in the light and the dark palette.
struct ScreenLooksTest : PanelTest {
    // A member of the derived fixture, so it is destroyed, with the widgets laid out in it, before
    // the members of the base fixtures.
    QWidget window;

    // The menu is not popped up; emitting its signal stands in for that, so that whatever is done
    // just before showing has happened when the items are read. The text has to match to the
    // character, typographic quotes and ellipsis included. A missing item fails the test but does
    // not stop it, so callers still check for the dialog.
    static void choose(ConfigurationMenu& button, const QString& text)
    {
        emit button.menu()->aboutToShow();
        for (QAction* action : button.menu()->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
};

} // namespace

namespace {

// Whether a window manager can show the whole title beside the program's name, with room for its buttons.
bool titleFits(const QWidget& dialog)
{
    const QString shown = dialog.windowTitle() + QStringLiteral(" \u2014 Veskograph");
    return QFontMetrics(dialog.font()).horizontalAdvance(shown) + 120 <= dialog.width();
}

} // namespace

TEST_F(ScreenLooksTest, ConfigurationDialogsAreWideTextOnlyAndMarkTheDeletionWhileCancelStaysTheDefault)
{
    AppModel& m = startWith(AppModelTest::octoSettings());
    auto* layout = new QVBoxLayout(&window);
    auto* menu = new ConfigurationMenu(m, true);
    layout->addWidget(menu);
    window.show();
    // The delete item below is named after a saved configuration, so there has to be one. Both
    // dialogs are closed with reject, so it is still there for the dark round.
    m.saveConfiguration("Configuration 1");

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setAppearance(window, dark);
        choose(*menu, QStringLiteral("Save as New Configuration\u2026"));
        QDialog* naming = menu->namingDialog();
        ASSERT_NE(naming, nullptr);
        QApplication::processEvents();
        EXPECT_GE(naming->width(), kDialogMinimumWidth);
        EXPECT_EQ(naming->windowTitle(), QStringLiteral("Save Configuration"));
        EXPECT_TRUE(titleFits(*naming));
        for (const QPushButton* button : naming->findChildren<QPushButton*>())
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        writeArtifact(*naming, dark ? QStringLiteral("dialog-save-dark") : QStringLiteral("dialog-save-light"));
        naming->reject();
        QApplication::processEvents();

        const auto& saved = m.settings().savedConfigurations.front();
        choose(*menu, QStringLiteral("Delete \u201C%1\u201D\u2026").arg(QString::fromStdString(saved.name)));
        QMessageBox* deletion = menu->deleteDialog();
        ASSERT_NE(deletion, nullptr);
        QApplication::processEvents();
        EXPECT_GE(deletion->width(), kDialogMinimumWidth);
        EXPECT_TRUE(titleFits(*deletion)) << deletion->windowTitle().toStdString();
        QPushButton* remove = nullptr;
        for (QAbstractButton* button : deletion->buttons()) {
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
            if (deletion->buttonRole(button) == QMessageBox::DestructiveRole)
                remove = qobject_cast<QPushButton*>(button);
        }
        ASSERT_NE(remove, nullptr);
        // With the default on a button of the reject role, pressing Enter keeps the configuration.
        EXPECT_EQ(deletion->buttonRole(deletion->defaultButton()), QMessageBox::RejectRole);
        // The label is red, readable on the button's face, unlike Cancel's.
        const QColor label = remove->palette().color(QPalette::ButtonText);
        // Red is judged by proportion and not by one exact shade: (200, 40, 40) passes because 200
        // > 80, while a grey such as (90, 90, 90) does not.
        EXPECT_GT(label.red(), 2 * label.green()) << label.name().toStdString();
        EXPECT_NE(label, deletion->defaultButton()->palette().color(QPalette::ButtonText));
        writeArtifact(*deletion, dark ? QStringLiteral("dialog-delete-dark") : QStringLiteral("dialog-delete-light"));
        deletion->reject();
        QApplication::processEvents();
    }
}

namespace {

// What Tab reaches from the window's first stop, once round: each stop's accessible name, else its text.
std::vector<std::string> tabStops(QWidget& window)
{
    window.activateWindow();
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    // The focus chain is a ring that contains the window itself. The loop passes over widgets that
    // are hidden, disabled or not reached by Tab, and ends at the window if there is no other, so
    // it cannot run forever.
    QWidget* first = window.nextInFocusChain();
    while (first != &window && !((first->focusPolicy() & Qt::TabFocus) && first->isVisible() && first->isEnabled()))
        first = first->nextInFocusChain();
    first->setFocus(Qt::TabFocusReason);
    std::vector<std::string> stops;
    // Read back instead of using `first`, since a widget with a focus proxy passes the focus on to
    // another one.
    QWidget* start = QApplication::focusWidget();
    // The walk ends when Tab comes back to the start, which is therefore listed once. The limit of
    // 40 stops a walk that enters a loop without the start in it.
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QString name = focus->accessibleName();
        if (name.isEmpty()) {
            if (const auto* button = qobject_cast<QAbstractButton*>(focus))
                name = button->text();
            else if (const auto* label = qobject_cast<QLabel*>(focus))
                name = label->text();
        }
        stops.push_back(name.toStdString());
        QTest::keyClick(focus, Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
    }
    return stops;
}

// The dashboard with every part that takes Tab: a quota, columns (the average on), a saved configuration, a picked
// day and a notice (the data gone stale).
DashboardView& showEveryStop(ScreenTest& test)
{
    auto settings = AppModelTest::octoSettings();
    settings.goal = Goal {Metric::prsMerged, 3};
    settings.chartStyle = ChartStyle::columns;
    auto& view = test.showSample(settings);
    test.model->saveConfiguration("Focus");
    view.setSelectedDay(test.today());
    // Moving the clock does not by itself give the model a new snapshot, so it is rebuilt by hand
    // to see data that is now 4000 seconds older.
    test.clock.advance(Seconds {4000});
    test.model->rebuildSnapshot();
    return view;
}

} // namespace

TEST_F(ScreenTest, TabWalksTheDashboardInReadingOrder)
{
    auto& view = showEveryStop(*this);
    settleLayout();
    // Checked first, so that a missing notice is reported as such and not merely as one stop too
    // few.
    ASSERT_FALSE(view.notices().notices().empty());

    // These are beginnings of names, so the value after "Connection: " or "Configuration: " is
    // left open. A segmented picker is one stop under the name of its chosen segment, such as
    // "Columns" for the chart style set in showEveryStop.
    const std::vector<std::string> expected {"Connection: ", "Refresh now", "Daily vesk quota: ", "Show the PR",
        "Contributions", "Columns", "Range", "Average", "Colors", "Configuration: ", "contributions per day",
        "Close day details", "Data is stale"};
    const auto stops = tabStops(*window);
    // Has to stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(stops.size(), expected.size()) << ::testing::PrintToString(stops);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(stops[i].starts_with(expected[i])) << i << ": " << stops[i];
    for (const bool dark : {false, true}) {
        setAppearance(*window, dark);
        view.controls().metricPicker().segment(0).setFocus(Qt::TabFocusReason);
        writeArtifact(*window,
            dark ? QStringLiteral("dashboard-focus-metric-dark") : QStringLiteral("dashboard-focus-metric-light"));
        view.notices().labels().front()->setFocus(Qt::TabFocusReason);
        writeArtifact(*window,
            dark ? QStringLiteral("dashboard-focus-notice-dark") : QStringLiteral("dashboard-focus-notice-light"));
    }
}

TEST(AccentLooks, ProminentButtonsAndChosenSegmentsAreOneFlatAccentWithAVisibleFocusRingInEveryPreset)
{
    for (const auto& preset : ThemePreset::all()) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(preset.id() + (dark ? " dark" : " light"));
            const VeskTheme theme = preset.theme().resolved();
            const QColor accent = toQColor(theme.appearance(dark).accent);
            QWidget window;
            window.setPalette(veskPalette(dark, theme));
            setVeskTheme(window, theme);
            auto* layout = new QVBoxLayout(&window);
            auto* button = new ProminentButton(QStringLiteral("Add Token"));
            button->setDefault(true); // the token gate's: still the accent, not the style's default gradient
            layout->addWidget(button);
            auto* picker = new SegmentedPicker(QStringLiteral("View"), {"Grid", "Columns", "Line"});
            picker->setCurrent(0);
            layout->addWidget(picker);
            window.show();
            QApplication::processEvents();

            // The segment's geometry is relative to the picker, so the picker's position in the
            // window is added. This holds as long as the segments are direct children of the
            // picker and the picker of the window.
            const QRect segment = picker->segment(0).geometry().translated(picker->pos());
            // Both probes lie at half height near the left edge, 8 pixels into the button and 7
            // into the segment, where the fill is not covered by the label. They are further in
            // than the 4 pixels at which the focus ring is looked for below.
            const auto fillsAt = [&](const QImage& image) {
                return std::pair {pixelAt(image, button->x() + 8, button->y() + button->height() / 2.0),
                    pixelAt(image, segment.left() + 7, segment.center().y())};
            };
            const QImage plain = renderWidget(window);
            const auto [buttonFill, segmentFill] = fillsAt(plain);
            EXPECT_TRUE(near(buttonFill, accent))
                << buttonFill.name().toStdString() << " " << accent.name().toStdString();
            EXPECT_TRUE(near(segmentFill, accent)) << segmentFill.name().toStdString();
            // The label reads on the fill.
            const QColor label = labelColorOn(accent);
            EXPECT_EQ(button->palette().color(QPalette::ButtonText), label);

            // Keyboard focus on the chosen segment, then on the button: a ring that is not the accent.
            window.setAttribute(Qt::WA_KeyboardFocusChange);
            picker->segment(0).setFocus(Qt::TabFocusReason);
            const QImage segmentFocused = renderWidget(window);
            // Without a ring this place would show the accent fill, and the check would fail. The
            // same holds for the button's probe below.
            EXPECT_FALSE(near(pixelAt(segmentFocused, segment.left() + 4, segment.center().y()), accent, 40));
            button->setFocus(Qt::TabFocusReason);
            const QImage buttonFocused = renderWidget(window);
            EXPECT_FALSE(
                near(pixelAt(buttonFocused, button->x() + 4, button->y() + button->height() / 2.0), accent, 40));
            // The file names tell only dark from light, so pictures from further presets would
            // overwrite these.
            if (preset.id() == ThemePreset::all().front().id()) {
                writeArtifact(segmentFocused,
                    dark ? QStringLiteral("accent-segment-focus-dark") : QStringLiteral("accent-segment-focus-light"));
                writeArtifact(buttonFocused,
                    dark ? QStringLiteral("accent-button-focus-dark") : QStringLiteral("accent-button-focus-light"));
            }
        }
    }
}

TEST(SegmentedPickerKeys, TabReachesTheChosenSegmentAndTheArrowsChooseTheNext)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    auto* picker = new SegmentedPicker(QStringLiteral("View"), {"Grid", "Columns", "Line"});
    layout->addWidget(picker);
    std::vector<int> chosen;
    // Connected before setCurrent, so that a signal sent for the model's own change would be
    // recorded too. The list would then be {1, 2} and not the {2} expected at the end.
    QObject::connect(picker, &SegmentedPicker::chosen, [&](int index) { chosen.push_back(index); });
    window.show();
    // Keyboard focus belongs to the active window; without one, focusWidget() could be null in the
    // checks below.
    QApplication::setActiveWindow(&window);
    picker->setCurrent(1); // from the model, not the user
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &picker->segment(1));
    QTest::keyClick(&picker->segment(1), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), &picker->segment(2));
    EXPECT_EQ(picker->current(), 2);
    EXPECT_EQ(chosen, std::vector<int> {2});
}

namespace {

// The lowest pixel row in `area` (window coordinates) that carries ink: for letters and digits without descenders,
// their baseline.
int inkBottom(const QImage& image, const QRect& area)
{
    // This is the overload that takes a rectangle, from an included header. The one defined
    // further down in this file takes two row numbers and goes by alpha, which would be of no use
    // in an opaque window.
    return inkRows(image, area).second;
}

// The area of the part of a one-line label's text from character `from` to `to`, in window coordinates.
QRect textSpan(const QLabel& label, const QWidget& window, int from, int to)
{
    const QFontMetrics metrics(label.font());
    const QString text = label.text();
    // The widths of the text before `from` and before `to` bound the span: 1 and 4 in "@octo" give
    // the place of "oct". This is right only for plain text that starts at the label's left edge,
    // without margin or indent.
    const int left = metrics.horizontalAdvance(text.left(from));
    const int right = metrics.horizontalAdvance(text.left(to));
    const QPoint origin = label.mapTo(&window, QPoint(0, 0));
    return {origin.x() + left, origin.y(), right - left, label.height()};
}

// Compares the whole text and returns the first match, or null when there is none, which is why
// callers assert on the result before using it.
QLabel* labelWithText(const QWidget& parent, const QString& text)
{
    for (QLabel* label : parent.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

} // namespace

TEST_F(ScreenTest, TheHeaderAndTheQuotaCardStandOnTheirFirstTextBaselines)
{
    auto settings = octoSettings();
    // The sample data has one pull request merged today, so a goal of 3 makes the card show the
    // count 1 and "2 to go", the texts looked up below.
    settings.goal = Goal {Metric::prsMerged, 3};
    auto& view = showSample(settings);
    settleLayout();
    const QImage image = renderWidget(*window);
    writeArtifact(image, QStringLiteral("baselines-header-quota"));

    // The header: "V" of the title and "oct" of "@octo".
    QLabel* title = labelWithText(view.header(), QStringLiteral("Veskograph"));
    ASSERT_NE(title, nullptr);
    const int titleBaseline = inkBottom(image, textSpan(*title, *window, 0, 1));
    // Starts after the "@", which in many fonts reaches below the baseline and would make the
    // measured row too low.
    const int loginBaseline = inkBottom(image, textSpan(view.header().account(), *window, 1, 4));
    EXPECT_NEAR(loginBaseline, titleBaseline, 1);

    // The quota card: the count "1", the "D" of the title, and the "2" of "2 to go".
    QuotaCard& card = view.quotaCard();
    QLabel* quotaTitle = labelWithText(card, QStringLiteral("Daily vesk quota"));
    QLabel* status = labelWithText(card, QStringLiteral("2 to go"));
    ASSERT_NE(quotaTitle, nullptr);
    ASSERT_NE(status, nullptr);
    QAbstractButton* count = nullptr;
    for (QAbstractButton* button : card.findChildren<QAbstractButton*>())
        if (button->text().startsWith(QStringLiteral("1 ")))
            count = button;
    ASSERT_NE(count, nullptr);
    const QPoint countOrigin = count->mapTo(window.get(), QPoint(0, 0));
    // The button's text goes on after the count, so only a strip at its left, half as wide as the
    // button is high, is read. For a button 40 pixels high, that is the first 20 pixels.
    const int countBaseline = inkBottom(image, QRect(countOrigin, QSize(count->height() / 2, count->height())));
    EXPECT_NEAR(inkBottom(image, textSpan(*quotaTitle, *window, 0, 1)), countBaseline, 1);
    EXPECT_NEAR(inkBottom(image, textSpan(*status, *window, 0, 1)), countBaseline, 1);
}

TEST(YearOfColumns, BarsStandOnWholeDevicePixelsWithoutBlendedStripes)
{
    std::vector<DashboardSnapshot::Point> points;
    // 364 days later is 14 November 2023, the last point and the one that carries the flag. The
    // counts run through 0, 7, 3, 10 and so on, so neighbouring bars differ in height and some
    // days have none.
    const CalendarDay first = *CalendarDay::make(2022, 11, 15);
    for (int i = 0; i < 365; ++i)
        points.push_back({first.adding(i), (i * 7) % 11, std::nullopt, i == 364});
    for (const int width : {500, 760}) { // under and over two device pixels a day at ratio 2
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(std::to_string(width) + " at " + std::to_string(ratio));
            QWidget window;
            window.setPalette(veskPalette(false, ThemePreset::all().front().theme().resolved()));
            setVeskTheme(window, ThemePreset::all().front().theme().resolved());
            VeskChart data;
            data.points = points;
            data.style = ChartStyle::columns;
            data.unit = QStringLiteral("contributions");
            auto* chart = new VeskChartView(data, &window);
            chart->setGeometry(0, 0, width, 240);
            window.resize(width, 240);
            const QImage image = renderWidget(window, ratio);
            // The layout is computed again from the chart's own data and context, so that its bars
            // and colours are the ones in the picture.
            const TrendChartLayout layout = layoutTrendChart(QRectF(chart->rect()), chart->data(), chart->context());
            // The corner pixel gives the background. Together with the bars' colours it makes up
            // what a row may contain; any other colour counts as blended.
            std::set<QRgb> allowed {image.pixel(0, 0)};
            for (const auto& bar : layout.bars)
                allowed.insert(bar.color.rgb());
            // A row just above the bottom of the plot, where every day has a bar or nothing.
            const int y = static_cast<int>((layout.plot.bottom() - 2) * ratio);
            // The allowance below is two logical pixels for each date line: five dates at ratio 2
            // permit 5 * 2 * 2 = 20 such pixels.
            int blended = 0;
            // Bar colours from QColor::rgb() have full alpha, so full alpha is set on the pixel
            // too before the lookup; otherwise equal colours could differ in that byte alone.
            for (int x = static_cast<int>(layout.plot.left() * ratio);
                 x < static_cast<int>(layout.plot.right() * ratio); ++x)
                blended += allowed.contains(image.pixel(x, y) | 0xFF000000) ? 0 : 1;
            // Only the thin vertical date lines may show between the bars.
            EXPECT_LE(blended, static_cast<int>(layout.dates.size() * 2 * ratio));
            // The file name holds the width but not the ratio, so only one ratio writes its
            // picture.
            if (ratio == 2.0)
                writeArtifact(image, QStringLiteral("columns-365-days-%1").arg(width));
        }
    }
}

TEST_F(ScreenTest, CompactTitlesShrinkWithTheirPopUpsAndTheDarkPopoverHasAnEdge)
{
    auto settings = octoSettings();
    settings.chartStyle = ChartStyle::columns;
    auto& view = showSample(settings);
    QComboBox& range = view.controls().rangePicker();
    QLabel* rangeTitle = labelWithText(view.controls(), QStringLiteral("Range"));
    QLabel* averageTitle = labelWithText(view.controls(), QStringLiteral("Average"));
    ASSERT_NE(rangeTitle, nullptr);
    ASSERT_NE(averageTitle, nullptr);
    for (const Density density : {Density::compact, Density::comfortable}) {
        // The call names no widget, so the density is not this window's alone. Comfortable comes
        // last in the loop and is what remains set afterwards.
        applyControlDensity(density);
        QApplication::processEvents();
        EXPECT_EQ(rangeTitle->font().pixelSize(), range.font().pixelSize());
        EXPECT_EQ(averageTitle->font().pixelSize(), range.font().pixelSize());
        // The two checks above only compare the titles with the pop-up. This one ties the pop-up
        // to the density, so that three sizes that all stayed unchanged cannot pass.
        EXPECT_EQ(range.font().pixelSize(), controlFont(density).pixelSize());
        if (density == Density::compact)
            writeArtifact(*window, QStringLiteral("dashboard-compact-titles"));
    }

    setAppearance(*window, true);
    ConnectionBadge& badge = view.header().badge();
    badge.setPresented(true);
    ASSERT_NE(badge.details(), nullptr);
    ConnectionDetails& details = *badge.details();
    QApplication::processEvents();
    const QImage image = renderWidget(details);
    const QColor windowColor = window->palette().color(QPalette::Window);
    const QColor edge = pixelAt(image, details.width() / 2.0, 0.5);
    // The dark window colour set above is a grey of lightness 30, so the popover's top edge has to
    // be lighter than 70 to pass.
    EXPECT_GT(std::abs(edge.lightness() - windowColor.lightness()), 40) << edge.name().toStdString();
    writeArtifact(image, QStringLiteral("connection-details-dark"));
    badge.setPresented(false);
}

namespace {

// The rows from `top` down that hold ink (alpha over a quarter), as [first, last]; -1 when none.
std::pair<int, int> inkRows(const QImage& image, int top, int bottom)
{
    // One inked pixel is enough for a row, and `bottom` itself is not looked at. Gaps go
    // unnoticed: ink in rows 3 to 5 and 9 to 10 gives [3, 10].
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

TEST(TrayIcon, TheCountFillsTheSlotAtEverySizeAndPixelRatio)
{
    const std::vector<int> sides {16, 22, 24, 32, 48};
    // A column is 104 pixels wide, enough for the largest icon at ratio 2 (96) and a gap of 8, so
    // five sizes need 5 * 104 + 8 = 528. Each palette gets 208 rows for two icons one above the
    // other, which is why the dark half starts at y = 208.
    QImage sheet(static_cast<int>(sides.size()) * 104 + 8, 2 * 2 * 104, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (const bool dark : {false, true}) {
        const QColor text = SystemColors::of(dark).primary;
        const QColor panel = dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE9, 0xE9, 0xEB);
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const int side = sides[i];
            SCOPED_TRACE(std::to_string(side) + (dark ? " dark" : " light"));
            for (const qreal ratio : {1.0, 2.0}) {
                const QImage image = trayIconImage(Metric::prsMerged, QStringLiteral("7"), text, side, ratio);
                ASSERT_EQ(image.width(), qRound(side * ratio));
                // Glyph and count are searched for in separate bands, the upper two fifths and the
                // part from nine twentieths down. In a picture 16 pixels high these are rows 0 to
                // 5 and 7 to 15; the glyph then needs 5 rows, and the count needs 8 and has to
                // reach row 14.
                const int pixels = image.height();
                // The digit is over half the slot tall, the glyph over a third.
                const auto [glyphTop, glyphBottom] = inkRows(image, 0, pixels * 2 / 5);
                const auto [countTop, countBottom] = inkRows(image, pixels * 9 / 20, pixels);
                // A band without ink gives -1 twice and so a height of 1, which is too little at
                // every size here, so a missing glyph fails as well.
                EXPECT_GE(glyphBottom - glyphTop + 1, pixels / 3) << ratio;
                EXPECT_GE(countBottom - countTop + 1, pixels / 2) << ratio;
                EXPECT_GE(countBottom, pixels - 2) << ratio;
            }
            // The icon the tray gets is drawn at the size and ratio it asks for.
            const QIcon icon = trayIcon(Metric::prsMerged, QStringLiteral("7"), text);
            // QImage's comparison also looks at the format, so the pixmap's picture is converted
            // to the one it is compared with.
            const QPixmap sharp = icon.pixmap(QSize(side, side), 2.0);
            EXPECT_EQ(sharp.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                trayIconImage(Metric::prsMerged, QStringLiteral("7"), text, side, 2.0));
            // On its panel, at 2x, with a wider count too.
            const int x = 8 + static_cast<int>(i) * 104;
            const int y = dark ? 208 : 0;
            painter.fillRect(QRect(x, y, 2 * side, 2 * 2 * side + 8), panel);
            QImage shown = trayIconImage(Metric::prsMerged, QStringLiteral("7"), text, side, 2.0);
            // A picture with a pixel ratio of 2 would be painted at half its pixel size. At ratio
            // 1, each of its pixels lands on one pixel of the sheet.
            shown.setDevicePixelRatio(1);
            painter.drawImage(QPoint(x, y), shown);
            QImage wide = trayIconImage(Metric::prsOpened, QStringLiteral("2/3"), text, side, 2.0);
            wide.setDevicePixelRatio(1);
            painter.drawImage(QPoint(x, y + 2 * side + 8), wide);
        }
    }
    painter.end();
    writeArtifact(sheet, QStringLiteral("tray-icons-sizes"));
}

TEST_F(ScreenLooksTest, TheManagingMenusChevronStandsBesideItsTitleNotInItsCorner)
{
    AppModel& m = startWith(AppModelTest::octoSettings());
    auto* layout = new QVBoxLayout(&window);
    auto* menu = new ConfigurationMenu(m, true);
    // Aligned left, the button keeps its preferred width and is not stretched across the window,
    // so its right end is where title and chevron really stand.
    layout->addWidget(menu, 0, Qt::AlignLeft);
    window.show();
    QApplication::processEvents();
    const QImage image = renderWidget(*menu, 2);
    writeArtifact(image, QStringLiteral("configuration-menu-chevron"));
    // Ink in the rightmost 14 pixels, clear of the frame: the chevron, centred on the title's line.
    const QColor face = pixelAt(image, 3, menu->height() / 2.0);
    int top = -1;
    int bottom = -1;
    // The picture is at ratio 2, so 28 columns are 14 logical pixels, and the 6 left out at the
    // edges are 3 logical pixels of frame.
    for (int y = 6; y < image.height() - 6; ++y)
        for (int x = image.width() - 28; x < image.width() - 6; ++x)
            if (!near(QColor(image.pixel(x, y)), face, 60)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    // The tolerance is 4 picture pixels, or 2 logical ones. In a picture 48 rows high, ink in rows
    // 20 to 27 has its middle at 23.5 and passes against 24; a mark down in the corner would be
    // too far off.
    EXPECT_NEAR((top + bottom) / 2.0, image.height() / 2.0, 4);
}

namespace {

// Walks Tab once round from `first`; at each stop, the picture round the stop differs along its edges from the one
// without focus. Returns the number of stops.
std::size_t expectFocusRings(QWidget& window, QWidget& first, const std::string& look)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // Styles can draw the focus ring only when the focus came from the keyboard, and this
    // attribute tells them that it did.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    std::vector<QWidget*> stops;
    first.setFocus(Qt::TabFocusReason);
    // All stops are collected before any picture is taken, because the comparison below moves the
    // focus about and would upset the walk.
    for (int i = 0; i < 40; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || (!stops.empty() && focus == stops.front()))
            break;
        stops.push_back(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* stop : stops) {
        SCOPED_TRACE(look + " " + stop->accessibleName().toStdString() + " " + stop->metaObject()->className());
        // Gives the focus to the window itself, so that the first picture shows the stop without
        // it.
        window.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // Three pixels are added on each side so that a ring drawn outside the stop counts too.
        // Cutting at the window's edge keeps the copies within the picture.
        const QRect area
            = QRect(stop->mapTo(&window, QPoint(0, 0)), stop->size()).adjusted(-3, -3, 3, 3).intersected(window.rect());
        const QImage without = renderWidget(window).copy(area);
        stop->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage with = renderWidget(window).copy(area);
        // The shorter side of the area is the least number of pixels that must change. An
        // unclipped 30 by 30 stop has an area of 36 by 36 and needs 36; a ring one pixel wide
        // round the stop changes 116, while a few stray pixels stay below.
        int changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                changed += near(QColor(with.pixel(x, y)), QColor(without.pixel(x, y)), 48) ? 0 : 1;
        // A ring along the edges, not a few pixels.
        EXPECT_GE(changed, std::min(area.width(), area.height())) << changed;
    }
    return stops.size();
}

} // namespace

TEST_F(ScreenTest, EveryTabStopOfTheDashboardDrawsAVisibleFocusRingInLightAndDark)
{
    auto& view = showEveryStop(*this);
    settleLayout();
    for (const bool dark : {false, true}) {
        setAppearance(*window, dark);
        settleLayout();
        // The lower bound on the number of stops keeps a walk that ends early from passing with
        // only a few of them looked at.
        EXPECT_GE(expectFocusRings(*window, view.header().badge(), dark ? "dark" : "light"), 12u);
    }
}

TEST_F(ScreenLooksTest, EveryTabStopOfThePanelDrawsAVisibleFocusRingInLightAndDark)
{
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        for (const bool account : {false, true}) {
            auto settings = AppModelTest::octoSettings();
            settings.appearance = mode;
            // Without a login the panel shows its setup part, whose first stop is another button
            // than in the account part.
            if (!account)
                settings.login.clear();
            // The model is started once, in the first round; later rounds change the settings of
            // the running one and let it settle.
            if (!model) {
                startWith(settings, std::string("1.4.0"));
            } else {
                model->setSettings(settings);
                settle();
            }
            // Asked in every round with an account, since the settings have just been set anew
            // from octoSettings.
            if (account && model->settings().savedConfigurations.empty())
                model->saveConfiguration("Focus");
            MenuPanel& shown = openPanel();
            QApplication::processEvents();
            const std::string look
                = std::string(mode == AppearanceMode::dark ? "dark" : "light") + (account ? " account" : " setup");
            QWidget& first
                = account ? static_cast<QWidget&>(*shown.parts().configurationMenu) : *shown.parts().setupOpen;
            EXPECT_GE(expectFocusRings(shown, first, look), account ? 5u : 4u);
            // The space in the look becomes a hyphen, so "dark account" is written as
            // panel-focus-dark-account.
            writeArtifact(
                shown, QString::fromStdString("panel-focus-" + look).replace(QLatin1Char(' '), QLatin1Char('-')));
        }
    }
}

TEST_F(ScreenLooksTest, InTheMainWindowTabGoesFromTheSectionPickerToTheDashboardsHeader)
{
    AppModel& m = startWith(AppModelTest::octoSettings());
    LoginItem loginItem {LoginItem::Location {}};
    MainView view(ScreenServices {m, *updater, loginItem, {}});
    view.show();
    QApplication::processEvents();
    const auto stops = tabStops(view);
    // The loop below reads the first five stops, so fewer must end the test here; what follows
    // them is left open. The three sections are separate stops, unlike the segments of a
    // SegmentedPicker, where Tab reaches only the chosen one.
    ASSERT_GE(stops.size(), 5u) << ::testing::PrintToString(stops);
    const std::vector<std::string> expected {"Activity", "Widgets", "Settings", "Connection: ", "Refresh now"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(stops[i].starts_with(expected[i])) << i << ": " << stops[i];
}
