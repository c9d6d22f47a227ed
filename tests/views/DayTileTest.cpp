#include <gtest/gtest.h>

#include <QPainter>

#include "views-tests/ViewsTestSupport.h"
#include "views/DayTile.h"
#include "views/Render.h"

namespace vesk {
namespace {

using Kind = DayTileLook::Kind;

DayTile tile(std::optional<std::int64_t> count, std::int64_t busiest, bool today = false)
{
    return {{testing::day(2025, 3, 5), count, std::nullopt, today}, busiest, TextStyle::title3};
}

TEST(DayTile, WithoutACountTheOutlineAndEnDashWhateverTheRendering)
{
    for (const auto mode : {RenderingMode::fullColor, RenderingMode::accented, RenderingMode::vibrant}) {
        const auto look = dayTileLook(tile(std::nullopt, 10), testing::context(false, mode));
        EXPECT_EQ(look.kind, Kind::noCount);
        EXPECT_EQ(look.label, QString(QChar(0x2013)));
        EXPECT_EQ(look.text, SystemColors::of(false).secondary);
        EXPECT_FALSE(look.todayOutline);
    }
    EXPECT_TRUE(dayTileLook(tile(std::nullopt, 10, true), testing::context()).todayOutline);
}

TEST(DayTile, FullColourFillsFromTheThemeAndEmptyWithoutAShade)
{
    const ViewContext context = testing::context();
    const VeskColors colors = context.colors();
    struct Case {
        std::int64_t count;
        std::int64_t busiest;
        QColor fill;
        QColor text;
    };
    const std::vector<Case> cases {
        {0, 10, colors.empty(), SystemColors::of(false).primary},
        {4, 0, colors.empty(), SystemColors::of(false).primary},
        {-3, 10, colors.empty(), SystemColors::of(false).primary},
        {10, 10, *colors.fill(10, 10), colors.textColor(10, 10)},
        {1, 10, *colors.fill(1, 10), colors.textColor(1, 10)},
    };
    for (const auto& c : cases) {
        const auto look = dayTileLook(tile(c.count, c.busiest), context);
        EXPECT_EQ(look.kind, Kind::filled) << c.count;
        EXPECT_EQ(look.fill, c.fill) << c.count;
        EXPECT_EQ(look.text, c.text) << c.count;
        EXPECT_EQ(look.label, QString::number(c.count));
    }
}

TEST(DayTile, TintedRenderingGradesWhiteByLevelAndCutsTheDigitsFromLevelTwo)
{
    struct Case {
        std::int64_t count;
        std::int64_t busiest;
        double opacity;
        Kind kind;
    };
    const std::vector<Case> cases {
        {0, 10, 0.12, Kind::filled},
        {5, 0, 0.12, Kind::filled},
        {1, 10, 0.3, Kind::filled},
        {3, 10, 0.5, Kind::cutOut},
        {6, 10, 0.75, Kind::cutOut},
        {10, 10, 1.0, Kind::cutOut},
        {25, 10, 1.0, Kind::cutOut},
    };
    for (const auto mode : {RenderingMode::accented, RenderingMode::vibrant}) {
        for (const auto& c : cases) {
            const auto look = dayTileLook(tile(c.count, c.busiest), testing::context(true, mode));
            EXPECT_EQ(look.kind, c.kind) << c.count;
            EXPECT_NEAR(look.fill.alphaF(), c.opacity, 0.005) << c.count;
            EXPECT_EQ(look.fill.rgb(), QColor(Qt::white).rgb());
            if (c.kind == Kind::filled) {
                EXPECT_EQ(look.text, SystemColors::of(true).primary);
            }
        }
    }
}

TEST(DayTile, BusiestIsTheLargestCountAndZeroWithoutOne)
{
    const auto day = testing::day(2025, 3, 1);
    EXPECT_EQ(busiestCount({}), 0);
    EXPECT_EQ(busiestCount(testing::points(day, {std::nullopt, std::nullopt})), 0);
    EXPECT_EQ(busiestCount(testing::points(day, {3, std::nullopt, 9, 0})), 9);
    EXPECT_EQ(busiestCount(testing::points(day, {-4, -1})), 0);
}

// The pixels of the layer's inner area that the digits cut out.
std::vector<QPoint> cutPixels(const QImage& layer)
{
    std::vector<QPoint> cut;
    const int margin = static_cast<int>(8 * layer.devicePixelRatio());
    for (int y = margin; y < layer.height() - margin; ++y) {
        for (int x = margin; x < layer.width() - margin; ++x) {
            if (layer.pixelColor(x, y).alpha() == 0)
                cut.emplace_back(x, y);
        }
    }
    return cut;
}

TEST(DayTile, CutOutDigitsAreTransparentOnTheLayerAndShowTheBackgroundOnTheTarget)
{
    const ViewContext context = testing::context(true, RenderingMode::accented);
    const QColor background(0x20, 0x30, 0x60);
    const QSizeF size(44, 40);
    for (const qreal ratio : {1.0, 2.0}) {
        const DayTile eight = tile(8, 11); // level 3
        const QImage layer = dayTileCutOutLayer(eight, size, ratio, context);
        ASSERT_EQ(layer.size(), (size * ratio).toSize());
        EXPECT_EQ(layer.pixelColor(layer.width() / 2, 2).rgba(), QColor(Qt::white).rgba()); // the shape is white
        const auto cut = cutPixels(layer);
        ASSERT_FALSE(cut.empty());

        // Drawn at an offset over an opaque background: nothing of the background is punched out.
        const QImage image = renderImage(
            QSizeF(60, 56), ratio,
            [&](QPainter& painter, const QRectF&) {
                paintDayTile(painter, QRectF(QPointF(8, 8), size), eight, context);
            },
            background);
        testing::writeArtifact(image, QStringLiteral("day-tile-cut-out-x%1").arg(ratio));
        const int offset = static_cast<int>(8 * ratio);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y).alpha(), 255) << x << "," << y;
        }
        for (const QPoint& p : cut)
            EXPECT_TRUE(testing::near(image.pixelColor(p + QPoint(offset, offset)), background))
                << p.x() << "," << p.y();
        EXPECT_TRUE(testing::near(image.pixelColor(offset + layer.width() / 2, offset + 2),
            testing::over(QColor::fromRgbF(1, 1, 1, 0.75F), background), 4));
        EXPECT_TRUE(testing::near(image.pixelColor(2, 2), background));
    }
}

TEST(DayTile, RenderedOutlinesForNoCountAndToday)
{
    const ViewContext context = testing::context();
    const QColor background = toQColor(context.appearance().background);
    const QSizeF size(40, 30);
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage missing = renderImage(size, ratio, paintDayTile, tile(std::nullopt, 5), context, background);
        testing::writeArtifact(missing, QStringLiteral("day-tile-no-count-x%1").arg(ratio));
        // The dashed outline along the top edge: some of it drawn, some left out, inside the bounds.
        int drawn = 0;
        int gaps = 0;
        for (qreal x = 8; x < 32; x += 0.5)
            (testing::near(testing::pixelAt(missing, x, 0.5), background, 2) ? gaps : drawn) += 1;
        EXPECT_GT(drawn, 8);
        EXPECT_GT(gaps, 8);
        EXPECT_TRUE(testing::near(testing::pixelAt(missing, 5, 15), background)); // no fill inside

        const QImage today = renderImage(size, ratio, paintDayTile, tile(2, 5, true), context, background);
        testing::writeArtifact(today, QStringLiteral("day-tile-today-x%1").arg(ratio));
        QColor outline = context.system().primary;
        outline.setAlphaF(0.6F);
        const QColor fill = *context.colors().fill(2, 5);
        EXPECT_TRUE(testing::near(testing::pixelAt(today, 0.5, 15), testing::over(outline, fill), 6));
        EXPECT_TRUE(testing::near(testing::pixelAt(today, 3, 15), fill));
    }
}

TEST(DayTile, DegenerateRectanglesDrawNothing)
{
    for (const auto mode : {RenderingMode::fullColor, RenderingMode::accented}) {
        const ViewContext context = testing::context(false, mode);
        for (const QRectF rect : {QRectF(0, 0, 0, 0), QRectF(0, 0, -5, 10), QRectF(0, 0, 10, 0)}) {
            const QImage image = renderImage(QSizeF(12, 12), 2,
                [&](QPainter& painter, const QRectF&) { paintDayTile(painter, rect, tile(9, 10), context); });
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(image.pixelColor(x, y).alpha(), 0);
            }
            EXPECT_TRUE(dayTileCutOutLayer(tile(9, 10), rect.size(), 1, context).isNull());
        }
    }
}

} // namespace
} // namespace vesk
