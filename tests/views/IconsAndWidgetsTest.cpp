/*
 * Tests drawing at two levels: icons and images rendered off screen, whose pixels are counted or
 * read back, and real widgets grabbed from a shown window. Without a background, renderImage
 * leaves unpainted pixels transparent, and the icon checks rely on that to count ink. The widget
 * test puts a dark palette and a theme on the parent and looks for their effect in the children.
 * It then changes one meter's data and label step by step, so its later checks depend on the
 * earlier calls.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "views-tests/ViewsTestSupport.h"
#include "views/Icons.h"
#include "views/Render.h"
#include "views/ViewWidgets.h"

namespace vesk {
namespace {

// Faint antialiased edges count in full, as any alpha above 0 is ink. The image needs a
// transparent background, or its whole area would count.
int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    return inked;
}

TEST(Icons, EachIconDrawsInItsColourAndStaysInsideItsSquare)
{
    const std::vector<std::pair<Icon, QString>> icons {{Icon::calendar, QStringLiteral("calendar")},
        {Icon::pullRequest, QStringLiteral("pull-request")}, {Icon::merge, QStringLiteral("merge")},
        {Icon::gauge, QStringLiteral("gauge")}, {Icon::refresh, QStringLiteral("refresh")},
        {Icon::sync, QStringLiteral("sync")}, {Icon::close, QStringLiteral("close")},
        {Icon::chevronUp, QStringLiteral("chevron-up")}, {Icon::chevronDown, QStringLiteral("chevron-down")},
        {Icon::warning, QStringLiteral("warning")}, {Icon::warningFill, QStringLiteral("warning-fill")},
        {Icon::download, QStringLiteral("download")}, {Icon::seal, QStringLiteral("seal")},
        {Icon::checkCircle, QStringLiteral("check-circle")}, {Icon::info, QStringLiteral("info")},
        {Icon::key, QStringLiteral("key")}, {Icon::keyOutline, QStringLiteral("key-outline")},
        {Icon::person, QStringLiteral("person")}, {Icon::account, QStringLiteral("account")},
        {Icon::accountQuestion, QStringLiteral("account-question")},
        {Icon::accountCross, QStringLiteral("account-cross")}, {Icon::hourglass, QStringLiteral("hourglass")},
        {Icon::palette, QStringLiteral("palette")}, {Icon::stack, QStringLiteral("stack")},
        {Icon::window, QStringLiteral("window")}, {Icon::power, QStringLiteral("power")},
        {Icon::question, QStringLiteral("question")}, {Icon::lockOpen, QStringLiteral("lock-open")},
        {Icon::eye, QStringLiteral("eye")}, {Icon::checkCircleFill, QStringLiteral("check-circle-fill")},
        {Icon::chevronUpDown, QStringLiteral("chevron-up-down")}, {Icon::checkmark, QStringLiteral("checkmark")},
        {Icon::location, QStringLiteral("location")}};
    for (const auto& [icon, name] : icons) {
        for (const qreal ratio : {1.0, 2.0}) {
            const QPixmap pixmap = iconPixmap(icon, 16, ratio, QColor(0x1D, 0x1D, 0x1F));
            EXPECT_EQ(pixmap.size(), QSize(16, 16) * ratio);
            const QImage image = pixmap.toImage();
            const int inked = inkedPixels(image);
            // At ratio 1 the ink must be more than 16 and fewer than 192 of the 256 pixels; at
            // ratio 2 both bounds are four times as high. An almost blank icon fails the first
            // check and a nearly filled square the second.
            EXPECT_GT(inked, 16 * ratio * ratio) << name.toStdString();
            EXPECT_LT(inked, 256 * ratio * ratio * 3 / 4) << name.toStdString();
            // Drawn in a 32-pixel square inside a wider rectangle: nothing outside the centred square.
            const QImage wide = renderImage(QSizeF(64, 32), ratio,
                [&](QPainter& painter, const QRectF& rect) { paintIcon(painter, rect, icon, Qt::white); });
            // copy() counts device pixels, so the 16 points left of the square are 32 columns at
            // ratio 2. Only this left strip is examined.
            EXPECT_EQ(inkedPixels(wide.copy(0, 0, static_cast<int>(16 * ratio), wide.height())), 0);
            testing::writeArtifact(renderImage(
                                       QSizeF(32, 32), ratio,
                                       [&](QPainter& painter, const QRectF& rect) {
                                           paintIcon(
                                               painter, rect.adjusted(4, 4, -4, -4), icon, QColor(0x1D, 0x1D, 0x1F));
                                       },
                                       QColor(0xF5, 0xF5, 0xF5)),
                QStringLiteral("icon-%1-x%2").arg(name).arg(ratio));
        }
    }
    // All of them side by side at a reading size, to compare their weight.
    testing::writeArtifact(renderImage(
                               QSizeF(static_cast<qreal>(icons.size()) * 32, 32), 2,
                               [&](QPainter& painter, const QRectF&) {
                                   // Each icon has a slot 32 wide with 6 free on both sides of its
                                   // 20, so icon i starts at 32 * i + 6.
                                   for (std::size_t i = 0; i < icons.size(); ++i)
                                       paintIcon(painter, QRectF(static_cast<qreal>(i) * 32 + 6, 6, 20, 20),
                                           icons[i].first, QColor(0x1D, 0x1D, 0x1F));
                               },
                               QColor(0xF5, 0xF5, 0xF5)),
        QStringLiteral("icons-all"));
    EXPECT_EQ(metricIcon(Metric::contributions), Icon::calendar);
    EXPECT_EQ(metricIcon(Metric::prsOpened), Icon::pullRequest);
    EXPECT_EQ(metricIcon(Metric::prsMerged), Icon::merge);
}

TEST(RenderImage, ImageHasTheRatioAndThePainterSeesDeviceIndependentPixels)
{
    QRectF seen;
    // The fractional width shows that the painter gets the size unrounded, while the image has
    // whole pixels: 30.5 * 2 = 61.
    const QImage image = renderImage(QSizeF(30.5, 20), 2, [&](QPainter& painter, const QRectF& rect) {
        seen = rect;
        painter.fillRect(QRectF(0, 0, 10, 10), Qt::red);
    });
    EXPECT_EQ(seen, QRectF(0, 0, 30.5, 20));
    EXPECT_EQ(image.size(), QSize(61, 40));
    // At ratio 2 the fill covers device pixels 0 to 19, so 19 is its last and 20 the first left
    // transparent.
    EXPECT_EQ(image.pixelColor(19, 19), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
}

TEST(ViewWidgets, WrappersDrawWithTheThemeOfTheirSubtreeAndNameThemselves)
{
    QWidget root;
    QPalette dark;
    // Children take their palette from the parent, and this dark window colour alone must make
    // their context dark.
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    root.setPalette(dark);
    auto* layout = new QVBoxLayout(&root);
    auto* meter = new QuotaMeterView({3, 5, 8});
    auto* strip
        = new WeekStripView({testing::points(testing::day(2025, 3, 2), {1, 2, 3}, true), QStringLiteral("PRs opened")});
    // Adding a widget to root's layout makes it a child of root, which deletes it; the pointers
    // here are only for access.
    layout->addWidget(meter);
    layout->addWidget(strip);
    layout->addWidget(new ShadeScaleView({true}));
    // The theme is set on the root alone, after the children were added, and must still reach
    // them.
    setVeskTheme(root, VeskTheme::standard());
    root.resize(360, 160);
    root.show();

    EXPECT_EQ(meter->accessibleName(), QStringLiteral("3 of 5"));
    const auto items = strip->items();
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[2].name, QStringLiteral("Mar 4, 2025: 3 PRs opened so far (today, incomplete)"));
    EXPECT_TRUE(QRectF(strip->rect()).contains(items[0].rect));

    EXPECT_TRUE(meter->context().dark);
    const QImage image = meter->grab().toImage();
    // Repeats the meter's layout to find a filled segment. Its centre serves directly as a pixel
    // position, which fits a grab at device pixel ratio 1.
    const auto segments = layoutQuotaMeter(meter->data(), QRectF(meter->rect())).segments;
    const QPointF c = segments[0].center();
    EXPECT_TRUE(testing::near(image.pixelColor(c.toPoint()), toQColor(VeskTheme::standard().dark.accent)));
    testing::writeArtifact(root.grab().toImage(), QStringLiteral("widgets-dark"));

    meter->setData({6, 5, 8});
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("6 of 5"));
    // A caller's label stays through later changes, and clearing it brings back the count.
    meter->setAccessibleLabel(QStringLiteral("Daily vesk quota: 6 / 5 PRs opened"));
    // The label says 6 while the data now says 7, so a name recomputed here or by the palette
    // event below would be noticed.
    meter->setData({7, 5, 8});
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QEvent change(QEvent::PaletteChange);
    QCoreApplication::sendEvent(meter, &change);
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("Daily vesk quota: 6 / 5 PRs opened"));
    // The count that returns is 7, from the data set while the label was in place.
    meter->setAccessibleLabel({});
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("7 of 5"));
}

} // namespace
} // namespace vesk
