/*
 * Tests the quota meter first as geometry, from a count, target and height to segments, fill and
 * overflow label, and then as pixels. Targets up to 20 give separate segments and larger ones a
 * continuous bar, so both paths have their own cases. The rendering tests go through render(),
 * which paints the meter and repeats its layout over the same area, so that the layout tells where
 * to probe the image.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "views-tests/ViewsTestSupport.h"
#include "views/QuotaMeter.h"
#include "views/Render.h"

namespace vesk {
namespace {

// Targets up to 10 leave 4 between segments, 11 to 20 leave 3, and 21 switches to the bar. A
// target below zero counts as 0: it gives no segments, and 2 of -3 overflows by 2, not 5. A
// negative count fills nothing.
TEST(QuotaMeter, LayoutBySegmentsOrBar)
{
    struct Case {
        std::int64_t count;
        std::int64_t target;
        qreal width;
        bool segmented;
        std::size_t segments;
        std::int64_t filled;
        qreal spacing;
        QString overflow;
    };
    const std::vector<Case> cases {
        {0, 5, 200, true, 5, 0, 4, {}},
        {5, 5, 200, true, 5, 5, 4, {}},
        {7, 5, 200, true, 5, 5, 4, QStringLiteral("+2")},
        {3, 10, 200, true, 10, 3, 4, {}},
        {3, 11, 200, true, 11, 3, 3, {}},
        {3, 20, 200, true, 20, 3, 3, {}},
        {3, 21, 200, false, 0, 0, 0, {}},
        {1, 1, 200, true, 1, 1, 4, {}},
        {0, 0, 200, true, 0, 0, 4, {}},
        {4, 0, 200, true, 0, 0, 4, QStringLiteral("+4")},
        {2, -3, 200, true, 0, 0, 4, QStringLiteral("+2")},
        {-2, 5, 200, true, 5, 0, 4, {}},
        {1000, 999, 200, false, 0, 0, 0, QStringLiteral("+1")},
    };
    for (const auto& c : cases) {
        const auto layout = layoutQuotaMeter({c.count, c.target, 6}, QRectF(0, 0, c.width, 20));
        const std::string what = std::to_string(c.count) + " of " + std::to_string(c.target);
        EXPECT_EQ(layout.segmented, c.segmented) << what;
        EXPECT_EQ(layout.segments.size(), c.segments) << what;
        EXPECT_EQ(layout.filledSegments, c.filled) << what;
        // A continuous bar has no gaps, so the 0 listed for it is not compared.
        if (c.segmented) {
            EXPECT_EQ(layout.spacing, c.spacing) << what;
        }
        EXPECT_EQ(layout.overflow, c.overflow) << what;
    }
}

TEST(QuotaMeter, SegmentsShareTheBarLessTheGapsAndNeverGoBelowTwo)
{
    auto layout = layoutQuotaMeter({2, 5, 6}, QRectF(10, 0, 116, 20));
    // Five segments have four gaps of 4, which leaves (116 - 16) / 5 = 20 each. The last one ends
    // at 10 + 116 = 126, the rect's right edge.
    EXPECT_DOUBLE_EQ(layout.segmentWidth, (116 - 4 * 4) / 5.0);
    EXPECT_DOUBLE_EQ(layout.segments.back().right(), 126);
    EXPECT_EQ(layout.segments.front().height(), 6);
    EXPECT_DOUBLE_EQ(layout.segments.front().center().y(), 10);

    layout = layoutQuotaMeter({1, 1, 6}, QRectF(0, 0, 80, 20));
    EXPECT_DOUBLE_EQ(layout.segmentWidth, 80); // one segment: divided by 1

    // Narrow bar, target 20: 2-point segments, wider in total than the bar and not clipped.
    layout = layoutQuotaMeter({4, 20, 6}, QRectF(0, 0, 40, 20));
    // The 19 gaps of 3 alone need 57, more than the 40 available, so an even share would be
    // negative. With the minimum of 2 the row becomes 20 * 2 + 57 = 97 wide.
    EXPECT_EQ(layout.segmentWidth, 2);
    EXPECT_GT(layout.segments.back().right(), 40);
}

TEST(QuotaMeter, OverflowLabelSitsEightAfterTheBar)
{
    const auto layout = layoutQuotaMeter({7, 5, 6}, QRectF(0, 0, 200, 20));
    // Measured with the meter's own font, because the text's width depends on the font the system
    // supplies.
    const qreal label = QFontMetricsF(quotaMeterOverflowFont()).horizontalAdvance(QStringLiteral("+2"));
    EXPECT_DOUBLE_EQ(layout.bar.width(), 200 - label - 8);
    EXPECT_DOUBLE_EQ(layout.overflowRect.left(), layout.bar.right() + 8);
    EXPECT_DOUBLE_EQ(layout.segments.back().right(), layout.bar.right());
}

TEST(QuotaMeter, ContinuousFillIsTheCountsShareOfTheBar)
{
    auto layout = layoutQuotaMeter({25, 100, 6}, QRectF(0, 0, 200, 20));
    EXPECT_DOUBLE_EQ(layout.fraction, 0.25);
    EXPECT_DOUBLE_EQ(layout.fill.width(), 50);
    // The extra 50 brings an overflow label that shortens the bar, so a full fill is compared with
    // the bar's width and not with 200.
    layout = layoutQuotaMeter({150, 100, 6}, QRectF(0, 0, 200, 20));
    EXPECT_DOUBLE_EQ(layout.fill.width(), layout.bar.width());
    layout = layoutQuotaMeter({-5, 100, 6}, QRectF(0, 0, 200, 20));
    EXPECT_DOUBLE_EQ(layout.fill.width(), 0);
}

TEST(QuotaMeter, AccessibleNameIsCountOfTarget)
{
    EXPECT_EQ(quotaMeterAccessibleName({3, 5, 6}), QStringLiteral("3 of 5"));
    EXPECT_EQ(quotaMeterAccessibleName({0, 5, 6}), QStringLiteral("0 of 5"));
    EXPECT_EQ(quotaMeterAccessibleName({12345, 20000, 6}), QStringLiteral("12345 of 20000"));
}

// Keeps an image with the layout and background it was drawn with. The background is needed to
// work out how the track looks when blended over it.
struct Rendered {
    QImage image;
    QuotaMeterLayout layout;
    QColor background;
};

Rendered render(const QuotaMeter& meter, const ViewContext& context, qreal ratio, const QString& name)
{
    const QSizeF size(220, 24);
    // Full colour uses the theme's background; other modes get a fixed dark blue, against which
    // white parts stand out.
    const QColor background
        = context.isFullColor() ? toQColor(context.appearance().background) : QColor(0x20, 0x30, 0x60);
    const QImage image = renderImage(size, ratio, paintQuotaMeter, meter, context, background);
    testing::writeArtifact(image, name + QStringLiteral("-x%1").arg(ratio));
    // The rect starts at the origin, like the one renderImage gives the painter, so layout
    // positions match the image.
    return {image, layoutQuotaMeter(meter, QRectF(QPointF(0, 0), size)), background};
}

QColor centre(const Rendered& r, const QRectF& rect)
{
    return testing::pixelAt(r.image, rect.center().x(), rect.center().y());
}

TEST(QuotaMeter, RenderedSegmentsTakeTheMeterColoursAndTheTrack)
{
    for (const bool dark : {false, true}) {
        for (const qreal ratio : {1.0, 2.0}) {
            const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
            const ViewContext gradient = testing::contextWith(ColorMapping::levels, MeterColoring::gradient, dark);
            auto r = render({3, 5, 8}, gradient, ratio, QStringLiteral("quota-meter-3-of-5-gradient-") + look);
            // Each filled segment's colour depends on its place among the target's 5 segments, not
            // among the 3 that are filled.
            for (std::int64_t i = 0; i < 3; ++i)
                EXPECT_TRUE(testing::near(centre(r, r.layout.segments[static_cast<std::size_t>(i)]),
                    toQColor(gradient.appearance().meterFill(i, 5))));
            EXPECT_TRUE(
                testing::near(centre(r, r.layout.segments[4]), testing::over(gradient.colors().track(), r.background)));

            const ViewContext accent = testing::contextWith(ColorMapping::levels, MeterColoring::accent, dark);
            r = render({7, 5, 8}, accent, ratio, QStringLiteral("quota-meter-7-of-5-accent-") + look);
            // Seven of five fills the last segment too, and accent colouring gives it the plain
            // accent instead of a gradient step.
            EXPECT_TRUE(testing::near(centre(r, r.layout.segments[4]), toQColor(accent.appearance().accent)));

            r = render({1, 1, 8}, gradient, ratio, QStringLiteral("quota-meter-1-of-1-gradient-") + look);
            // A lone segment takes the gradient's last colour, although its index is 0.
            EXPECT_TRUE(
                testing::near(centre(r, r.layout.segments[0]), toQColor(gradient.appearance().gradient.back())));
        }
    }
}

TEST(QuotaMeter, RenderedContinuousBarEndsInTheGradientAtItsFraction)
{
    for (const qreal ratio : {1.0, 2.0}) {
        const ViewContext context = testing::contextWith(ColorMapping::levels, MeterColoring::gradient);
        const auto r = render({50, 100, 8}, context, ratio, QStringLiteral("quota-meter-50-of-100-gradient"));
        const QRectF fill = r.layout.fill;
        // The bar is 220 wide and the fill 110. Probes 4 in from the fill's ends sit at about 0.02
        // and 0.48 of the bar, hence the wider tolerance of 16 around the colours for 0 and 0.5.
        const QColor start = testing::pixelAt(r.image, fill.left() + 4, fill.center().y());
        const QColor end = testing::pixelAt(r.image, fill.right() - 4, fill.center().y());
        EXPECT_TRUE(testing::near(start, toQColor(context.appearance().color(0)), 16)) << start.name().toStdString();
        // The gradient spans the whole bar, so a half-full one ends in the middle colour, not the
        // last.
        EXPECT_TRUE(testing::near(end, toQColor(context.appearance().color(0.5)), 16)) << end.name().toStdString();
        const QColor track = testing::pixelAt(r.image, r.layout.bar.right() - 20, fill.center().y());
        EXPECT_TRUE(testing::near(track, testing::over(context.colors().track(), r.background)));
    }
}

TEST(QuotaMeter, TintedRenderingDrawsFilledPartsWhiteAndKeepsTheTrack)
{
    for (const qreal ratio : {1.0, 2.0}) {
        const ViewContext context = testing::context(true, RenderingMode::accented);
        auto r = render({2, 4, 8}, context, ratio, QStringLiteral("quota-meter-2-of-4-accented"));
        // Segment 1 is the last filled one and segment 2 the first empty one, so the pair checks
        // the boundary.
        EXPECT_TRUE(testing::near(centre(r, r.layout.segments[1]), QColor(Qt::white)));
        EXPECT_TRUE(
            testing::near(centre(r, r.layout.segments[2]), testing::over(context.colors().track(), r.background)));
        // A target of 40 is above 20, which repeats the check for white on the continuous bar.
        r = render({30, 40, 8}, context, ratio, QStringLiteral("quota-meter-30-of-40-accented"));
        EXPECT_TRUE(testing::near(centre(r, r.layout.fill), QColor(Qt::white)));
    }
}

} // namespace
} // namespace vesk
