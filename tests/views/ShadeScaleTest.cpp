/*
 * Checks the less-to-more shade scale in two stages: first the layout as plain data, then the
 * painted pixels against a layout. The layout tests vary the colour mapping, the leading empty
 * swatch and the origin, and compare swatch kinds, colours and gaps. The pixel test repeats the
 * layout with the font and position it expects the painting to use, which tells it where to
 * sample. Its images are also written out as artifacts.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "views-tests/ViewsTestSupport.h"
#include "views/Render.h"
#include "views/ShadeScale.h"
#include "views/TextStyle.h"

namespace vesk {
namespace {

using Kind = ShadeSwatch::Kind;

std::vector<Kind> kinds(const ShadeScaleLayout& layout)
{
    std::vector<Kind> result;
    for (const auto& swatch : layout.swatches)
        result.push_back(swatch.kind);
    return result;
}

TEST(ShadeScale, SwatchesFollowTheMappingAndTheEmptyChoice)
{
    const QFont font = viewFont(TextStyle::caption);
    const ViewContext levels = testing::contextWith(ColorMapping::levels, MeterColoring::accent);
    const ViewContext smooth = testing::contextWith(ColorMapping::continuous, MeterColoring::accent);

    EXPECT_EQ(kinds(layoutShadeScale({true}, {}, font, levels)),
        (std::vector {Kind::empty, Kind::level, Kind::level, Kind::level, Kind::level}));
    EXPECT_EQ(kinds(layoutShadeScale({false}, {}, font, levels)).size(), 4U);
    EXPECT_EQ(kinds(layoutShadeScale({true}, {}, font, smooth)), (std::vector {Kind::empty, Kind::gradient}));

    const auto bar = layoutShadeScale({false}, {}, font, smooth);
    ASSERT_EQ(bar.swatches.size(), 1U);
    // The continuous mapping has one bar. Its 46 is 4 × 10 + 3 × 2, the run that four swatches 10
    // wide would take with gaps of 2 between them.
    EXPECT_EQ(bar.swatches[0].rect.size(), QSizeF(46, 10));

    // Level swatches are the four colours the levels mapping fills days with.
    const auto four = layoutShadeScale({true}, {}, font, levels);
    const auto& appearance = levels.appearance();
    EXPECT_EQ(four.swatches[0].color, levels.colors().empty());
    // Index 0 is the empty swatch, so level n sits at index n. The counts out of 100 are 1, 50, 75
    // and 100.
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(four.swatches[static_cast<std::size_t>(level)].color,
            toQColor(*appearance.fill(level == 1 ? 1 : level * 25, 100)))
            << level;
}

TEST(ShadeScale, LessThenSwatchesThenMoreWithTheirSpacings)
{
    // The origin is away from zero so that a layout ignoring it fails. The width must leave it
    // out, hence the 5 taken off the right edge below.
    const auto layout = layoutShadeScale({true}, QPointF(5, 0), viewFont(TextStyle::caption), testing::context());
    EXPECT_EQ(layout.less.left(), 5);
    EXPECT_DOUBLE_EQ(layout.swatches.front().rect.left(), layout.less.right() + 4);
    EXPECT_DOUBLE_EQ(layout.swatches[1].rect.left(), layout.swatches[0].rect.right() + 2);
    EXPECT_DOUBLE_EQ(layout.more.left(), layout.swatches.back().rect.right() + 4);
    EXPECT_DOUBLE_EQ(layout.size.width(), layout.more.right() - 5);
    EXPECT_EQ(shadeScaleAccessibleName(), QStringLiteral("Shades run from less to more activity"));
}

TEST(ShadeScale, RenderedSwatchesCarryTheirColours)
{
    for (const bool dark : {false, true}) {
        for (const qreal ratio : {1.0, 2.0}) {
            for (const auto mapping : {ColorMapping::levels, ColorMapping::continuous}) {
                const ViewContext context = testing::contextWith(mapping, MeterColoring::accent, dark);
                const QColor background = toQColor(context.appearance().background);
                const QImage image = renderImage(
                    QSizeF(160, 20), ratio,
                    [&](QPainter& painter, const QRectF& rect) {
                        // paintShadeScale is passed no font or text colour, so the painter carries
                        // both. The font must match the layout's below, or the samples could miss
                        // their swatches.
                        painter.setFont(viewFont(TextStyle::caption));
                        painter.setPen(context.system().secondary);
                        paintShadeScale(painter, rect, {true}, context);
                    },
                    background);
                // The rectangle is 20 high, so its middle is 10. A scale 14 high would start at y
                // = 3.
                const auto layout = layoutShadeScale({true},
                    QPointF(0, 10 - shadeScaleSize({true}, viewFont(TextStyle::caption), context).height() / 2),
                    viewFont(TextStyle::caption), context);
                const QPointF empty = layout.swatches.front().rect.center();
                EXPECT_TRUE(testing::near(testing::pixelAt(image, empty.x(), empty.y()),
                    testing::over(context.colors().empty(), background)));
                const QRectF last = layout.swatches.back().rect;
                // Sampled 1.5 inside the right edge. On the continuous bar that is just short of
                // the last gradient stop, hence the tolerance of 12.
                const QColor end = testing::pixelAt(image, last.right() - 1.5, last.center().y());
                EXPECT_TRUE(testing::near(end, toQColor(context.appearance().gradient.back()), 12))
                    << end.name().toStdString();
                testing::writeArtifact(image,
                    QStringLiteral("shade-scale-%1-%2-x%3")
                        .arg(mapping == ColorMapping::levels ? "levels" : "continuous", dark ? "dark" : "light")
                        .arg(ratio));
            }
        }
    }
}

} // namespace
} // namespace vesk
