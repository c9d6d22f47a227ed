/*
 * Checks the small widgets of the panel by laying them out at a fixed width and reading back
 * geometry, colours, texts and pixels. Each layout test puts its widget in a Frame, which sets
 * theme and density first and then sizes itself to the content. Expected colours come from the
 * widget's own view context, so the tests follow the theme instead of fixed values. Several tests
 * also write the frame out as a picture.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app-tests/ScreenFixture.h"
#include "app/common/GlassLooks.h"
#include "app/panel/OcticonImage.h"
#include "app/panel/PanelRows.h"
#include "views/DayText.h"
#include "views/Render.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// A themed frame of the panel's inner width holding the widget under test.
struct Frame {
    QWidget root;
    // Built with root as its parent, so root owns it; root has to be declared first because this
    // initializer uses it.
    QVBoxLayout* layout = new QVBoxLayout(&root);

    explicit Frame(Density density = Density::comfortable)
    {
        setVeskTheme(root, VeskTheme::standard());
        setDensity(root, density);
        layout->setContentsMargins(0, 0, 0, 0);
        root.setFixedWidth(288);
    }

    // Takes a widget made with new. The layout makes it a child of root, which deletes it with the
    // frame, so the returned reference is good for as long as the frame lives.
    template <typename W>
    W& add(W* widget)
    {
        layout->addWidget(widget);
        root.show();
        fit();
        return *widget;
    }

    // The height the content needs at the width.
    void fit()
    {
        // Drops cached size hints, so a text set after the widget was added counts in the new
        // height.
        layout->invalidate();
        const int height = root.heightForWidth(288);
        // heightForWidth gives -1 when nothing in the layout depends on the width; the plain size
        // hint is used then.
        root.setFixedSize(288, height > 0 ? height : layout->totalSizeHint().height());
        // Applies the geometry now instead of on a later event, so tests can read positions
        // straight away.
        layout->activate();
    }
};

// Makes one point a day from Nov 8, 2023, so seven counts end on Nov 14. A nullopt count stays a
// day without a value, distinct from a 0, and the flag in the last field is true for the final
// point alone.
std::vector<DashboardSnapshot::Point> week(std::vector<std::optional<std::int64_t>> counts)
{
    std::vector<DashboardSnapshot::Point> points;
    const CalendarDay first = *CalendarDay::make(2023, 11, 8);
    for (std::size_t i = 0; i < counts.size(); ++i)
        points.push_back({first.adding(static_cast<std::int64_t>(i)), counts[i], std::nullopt, i + 1 == counts.size()});
    return points;
}

} // namespace

TEST(PanelRow, ALongTitleWrapsWhileTheValueStaysOnOneLine)
{
    Frame frame;
    PanelRow& row = frame.add(new PanelRow);
    row.setContent(Icon::sync, std::nullopt,
        QStringLiteral("Some PRs may be missing (incomplete search or a failed token), so counts may be low."),
        QStringLiteral("5 minutes ago"));
    // The content was set after add had sized the frame for an empty row, so the wrapped title
    // needs a second fit.
    frame.fit();

    const int line = QFontMetrics(row.titleLabel().font()).height();
    EXPECT_GE(row.titleLabel().height(), 3 * line); // wrapped, never cut
    EXPECT_EQ(row.valueLabel().height(), line);
    // right() is the last pixel inside the title, hence the extra 1: a title ending at pixel 199
    // and a value starting at 208 leave 8 free pixels.
    EXPECT_GE(row.valueLabel().x() - row.titleLabel().geometry().right() - 1, 8);
    // The value ends 10 pixels from the row's edge: in a row 288 wide its last pixel is 277.
    EXPECT_EQ(row.valueLabel().geometry().right(), row.width() - 10 - 1);
    EXPECT_EQ(row.accessibleName(), row.title() + QStringLiteral(", 5 minutes ago"));
    EXPECT_EQ(textColor(row.valueLabel()), toneColor(Tone::secondary, viewContext(row)));
    writeArtifact(frame.root, QStringLiteral("panel-row-long"));

    // The icon: secondary unless the row gives a colour.
    EXPECT_EQ(row.iconView().color(), toneColor(Tone::secondary, viewContext(row)));
    // Leaving out the value must hide the label that showed one a moment ago, not just empty it.
    row.setContent(Icon::warning, Tone::warning, QStringLiteral("Notice"));
    EXPECT_EQ(row.iconView().color(), toneColor(Tone::warning, viewContext(row)));
    // isVisibleTo asks about the label relative to its row, whatever the state of the window.
    EXPECT_FALSE(row.valueLabel().isVisibleTo(&row));
}

TEST(PanelRow, TheDensitySetsTheInsetAboveAndBelow)
{
    for (const auto& [density, inset] : {std::pair {Density::comfortable, 5}, std::pair {Density::compact, 3}}) {
        Frame frame(density);
        PanelRow& row = frame.add(new PanelRow);
        row.setContent(Icon::sync, std::nullopt, QStringLiteral("Synced"));
        EXPECT_EQ(row.layout()->contentsMargins(), QMargins(10, inset, 10, inset));
        EXPECT_EQ(row.titleLabel().y(), inset);
    }
}

TEST(WeekRow, SharesTheStripsPainterWithQuietWeekdaysAndNamesEachDay)
{
    Frame frame;
    WeekRow& row = frame.add(new WeekRow);
    // Covers a missing day, a zero and ordinary counts in one week.
    const auto points = week({1, std::nullopt, 0, 4, 2, 7, 3});
    row.setDays(points, QStringLiteral("PRs opened"));
    frame.fit();

    EXPECT_EQ(row.caption().text(), "Last 7 days");
    EXPECT_EQ(textColor(row.caption()), toneColor(Tone::secondary, viewContext(row)));
    const WeekStrip& strip = row.strip().data();
    EXPECT_EQ(strip.points, points);
    EXPECT_EQ(strip.tileHeight, 28);
    EXPECT_FALSE(strip.marksToday);
    // The painter's height can be fractional; rounding up keeps the bottom of the strip from being
    // cut off.
    EXPECT_EQ(row.strip().height(), static_cast<int>(std::ceil(weekStripHeight(strip))));

    const auto& days = row.strip().items();
    ASSERT_EQ(days.size(), 7u);
    const ViewContext context = viewContext(row.strip());
    // Names are compared in order, so a shifted or swapped day fails even when the number of items
    // is right.
    for (std::size_t i = 0; i < days.size(); ++i)
        EXPECT_EQ(days[i].name, pointSummary(points[i], QStringLiteral("PRs opened"), context));
    // Each column is its tile of 28 over the day's own weekday (Nov 14, 2023 was a Tuesday).
    EXPECT_EQ(layoutWeekStrip(QRectF(row.strip().rect()), 7, 28)[6].tile.height(), 28);
    EXPECT_EQ(weekdayAbbreviation(points.back().day, context), "Tue");
    writeArtifact(frame.root, QStringLiteral("panel-week-row"));
}

TEST(OcticonImage, DrawsTheMetricsIconInTheForegroundColour)
{
    for (const Metric metric : allCases<Metric>()) {
        OcticonImage image(metric);
        EXPECT_EQ(image.size(), QSize(OcticonImage::standardSide, OcticonImage::standardSide));
        // Sets a colour of its own on the image, so a match proves that the icon follows the
        // palette's foreground.
        QPalette palette = image.palette();
        palette.setColor(QPalette::WindowText, QColor(0xC4, 0x62, 0x00));
        image.setPalette(palette);
        // 13 by 13 points at a ratio of 2 make an image of 26 by 26 pixels.
        QImage drawn(QSize(13, 13) * 2, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(2);
        drawn.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // transparent pixels and break the comparison.
        image.render(&drawn, {}, {}, QWidget::DrawChildren);
        // Painted at the same size and ratio as the widget, so the two images can be compared
        // pixel for pixel.
        const QImage expected = renderImage(QSizeF(13, 13), 2, [&](QPainter& painter, const QRectF& rect) {
            paintIcon(painter, rect, metricIcon(metric), QColor(0xC4, 0x62, 0x00));
        });
        EXPECT_EQ(drawn, expected) << enumText(metric);
    }
    EXPECT_EQ(metricIcon(Metric::prsMerged), Icon::merge);
}

TEST(ProminentButton, IsFilledWithTheAccentInEitherAppearance)
{
    for (const bool dark : {false, true}) {
        Frame frame;
        setAppearance(frame.root, dark);
        QPushButton& prominent = frame.add(new ProminentButton(QStringLiteral("Open Veskograph")));
        QPushButton& plain = frame.add(new QPushButton(QStringLiteral("Refresh")));
        const ThemeColor accent = viewContext(prominent).appearance().accent;
        EXPECT_EQ(prominent.palette().color(QPalette::Button), toQColor(accent));
        EXPECT_EQ(prominent.palette().color(QPalette::ButtonText),
            accent.prefersLightText() ? QColor(Qt::white) : QColor(Qt::black));
        // The ordinary button beside it keeps the window's button colour, so the accent stays on
        // the prominent one.
        EXPECT_EQ(plain.palette().color(QPalette::Button), frame.root.palette().color(QPalette::Button));
        writeArtifact(frame.root, dark ? QStringLiteral("panel-buttons-dark") : QStringLiteral("panel-buttons"));
    }
}
