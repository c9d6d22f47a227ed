/*
 * Checks how a seven-row week grid turns an offered size into a square cell side, a total size and
 * the rectangles of cells and labels. Label sizes are given as plain numbers, so no font has a say
 * in the results. The side comes first; total size and placement follow from it, so a changed gap
 * or label strip shows up in several tests at once.
 */
#include <gtest/gtest.h>

#include "views/WeekGridLayout.h"

namespace vesk {
namespace {

// With width 0 the weekday labels are there but take no room; the month labels are left out.
WeekGridLabels sevenWeekdays(qreal width, qreal height = 12)
{
    return {std::vector<QSizeF>(7, QSizeF(width, height)), {}};
}

TEST(WeekGridLayout, CellSideFromTheOfferAndTheLimits)
{
    // Each offer loses the gaps of 2 (nine between ten columns, six between seven rows) and the
    // label strip before the cells share it. Labels of 20 by 12 cost 24 across and 16 down. So a
    // width of 124 gives (124 - 24 - 18) / 10 = 8.2, and where both directions are limited the
    // smaller side wins.
    struct Case {
        const char* what;
        int columns;
        std::optional<qreal> width;
        std::optional<qreal> height;
        std::optional<qreal> maxHeight;
        WeekGridLabels labels;
        qreal side;
    };
    const WeekGridLabels none;
    const WeekGridLabels labels {std::vector<QSizeF>(7, QSizeF(20, 12)), std::vector<QSizeF>(10, QSizeF(24, 12))};
    const std::vector<Case> cases {
        {"no width offered: 8", 10, std::nullopt, std::nullopt, std::nullopt, none, 8},
        {"no width, a short height wins", 10, std::nullopt, 40, std::nullopt, none, (40 - 12) / 7.0},
        {"no height and no limit: width alone", 10, 100, std::nullopt, std::nullopt, none, (100 - 18) / 10.0},
        {"width less the label strip", 10, 124, std::nullopt, std::nullopt, labels, (124 - 24 - 18) / 10.0},
        {"height less the month row", 10, 1000, 100, std::nullopt, labels, (100 - 16 - 12) / 7.0},
        {"maxHeight caps a taller offer", 10, 1000, 400, 220, labels, (220 - 16 - 12) / 7.0},
        {"maxHeight without a height offer", 10, 1000, std::nullopt, 220, labels, (220 - 16 - 12) / 7.0},
        {"tiny width: at least 1", 10, 5, std::nullopt, std::nullopt, none, 1},
        {"one column divides by 1", 1, 30, std::nullopt, std::nullopt, none, 30},
        {"no columns divide by 1", 0, 100, std::nullopt, std::nullopt, sevenWeekdays(20), 76},
        {"negative columns count as none", -3, 100, std::nullopt, std::nullopt, none, 100},
    };
    for (const auto& c : cases) {
        const WeekGridLayout layout {c.columns, 2, c.maxHeight};
        EXPECT_DOUBLE_EQ(layout.cellSide(c.width, c.height, c.labels), c.side) << c.what;
    }
}

TEST(WeekGridLayout, LabelExtentsHaveRoomOnlyWhenThereIsALabel)
{
    // A distance of 4 is added to the largest label: 21 becomes 25 and 11 becomes 15. If no label
    // has an extent the distance goes too, so an unlabelled grid loses no room.
    const WeekGridLayout layout {4, 2, std::nullopt};
    EXPECT_EQ(layout.labelWidth({}), 0);
    EXPECT_EQ(layout.labelHeight({}), 0);
    EXPECT_EQ(layout.labelWidth(sevenWeekdays(0)), 0);
    EXPECT_EQ(layout.labelWidth(sevenWeekdays(21)), 25);
    EXPECT_EQ(layout.labelHeight(sevenWeekdays(21)), 0); // no month labels
    EXPECT_EQ(layout.labelHeight({sevenWeekdays(21).weekdays, {QSizeF(20, 11), QSizeF(0, 0)}}), 15);
}

TEST(WeekGridLayout, SizeThatFits)
{
    const WeekGridLayout layout {10, 2, std::nullopt};
    EXPECT_EQ(layout.sizeThatFits(std::nullopt, std::nullopt, {}), QSizeF(18 + 80, 12 + 56));
    // A tiny width overflows: 1-point cells are wider than the offer.
    EXPECT_EQ(layout.sizeThatFits(5, std::nullopt, {}), QSizeF(18 + 10, 12 + 7));
    // No columns: only the label strip, and the cells' height from the whole width less the strip.
    const WeekGridLayout empty {0, 2, std::nullopt};
    EXPECT_EQ(empty.sizeThatFits(100, std::nullopt, sevenWeekdays(20)), QSizeF(24, 12 + 7 * 76));
}

TEST(WeekGridLayout, PlacesCellsColumnByColumnAndLabelsBesideAndAbove)
{
    const WeekGridLayout layout {3, 2, std::nullopt};
    const WeekGridLabels labels {std::vector<QSizeF>(7, QSizeF(20, 10)), std::vector<QSizeF>(3, QSizeF(16, 12))};
    // The width is built backwards so that a cell is exactly 10: 58 less 24 for the strip and 4
    // for two gaps leaves 30 for three columns. Cells are stored by column, so index 8 is 1 * 7 +
    // 1.
    const QRectF bounds(10, 20, 24 + 2 * 2 + 3 * 10, 1000);
    const auto placement = layout.place(bounds, labels);
    ASSERT_EQ(placement.cells.size(), 21U);
    EXPECT_EQ(placement.cell, 10);
    EXPECT_EQ(placement.cells[0], QRectF(34, 36, 10, 10));
    EXPECT_EQ(placement.cells[8], QRectF(34 + 12, 36 + 12, 10, 10)); // column 1, row 1
    EXPECT_EQ(placement.cells[20], QRectF(34 + 24, 36 + 72, 10, 10));
    ASSERT_EQ(placement.weekdayLabels.size(), 7U);
    EXPECT_EQ(placement.weekdayLabels[3], QRectF(10, 36 + 36 + 5 - 5, 20, 10)); // centred on row 3
    ASSERT_EQ(placement.monthLabels.size(), 3U);
    EXPECT_EQ(placement.monthLabels[0], QRectF(34, 20, 16, 12));
    // The last column's label would stick out: it ends at the trailing edge instead.
    EXPECT_EQ(placement.monthLabels[2].right(), bounds.right());
}

TEST(WeekGridLayout, MonthLabelEndsAtTheTrailingEdgeButNeverStartsBeforeTheFirstColumn)
{
    // A width of 22 gives two cells of 10. Ending the second label at the right edge would start
    // it at 22 - 80 = -58, so its start is held at 0.
    const WeekGridLayout layout {2, 2, std::nullopt};
    const WeekGridLabels labels {std::vector<QSizeF>(7, QSizeF(0, 10)), {QSizeF(80, 12), QSizeF(80, 12)}};
    const auto placement = layout.place(QRectF(0, 0, 22, 500), labels);
    EXPECT_EQ(placement.cells[0].left(), 0); // weekday labels all empty: the grid starts at the edge
    EXPECT_EQ(placement.monthLabels[1].left(), 0);
}

TEST(WeekGridLayout, HeightLimitLeavesTheRestOfTallBoundsEmpty)
{
    // The limit includes labels and gaps: (220 - 16 - 12) / 7 is about 27.43, and seven such rows
    // plus 28 end at 220 again.
    const WeekGridLayout layout {14, 2, 220};
    const WeekGridLabels labels {std::vector<QSizeF>(7, QSizeF(22, 12)), std::vector<QSizeF>(14, QSizeF(20, 12))};
    const auto placement = layout.place(QRectF(0, 0, 2000, 400), labels);
    EXPECT_NEAR(placement.cells.back().bottom(), 220, 1e-9);
}

} // namespace
} // namespace vesk
