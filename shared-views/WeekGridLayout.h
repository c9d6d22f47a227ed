#pragma once

#include <optional>
#include <vector>

#include <QRectF>
#include <QSizeF>

namespace vesk {

// The ideal sizes of the heatmap's labels: the weekday labels of rows 0 to 6 and one month label per column.
struct WeekGridLabels {
    std::vector<QSizeF> weekdays;
    std::vector<QSizeF> months;
};

// Where each part of the grid goes.
struct WeekGridPlacement {
    qreal cell = 0;
    std::vector<QRectF> cells; // column by column: cell i is column i / 7, row i % 7
    std::vector<QRectF> weekdayLabels; // rows 0 to 6, at their ideal sizes
    std::vector<QRectF> monthLabels; // label k over column k
};

// The calendar heatmap's layout: square cells so that seven rows and all week columns fit the space offered, within
// an optional height limit, weekday labels in a strip on the leading side and month labels in a row above.
struct WeekGridLayout {
    int columns = 0;
    qreal gap = 0;
    std::optional<qreal> maxHeight; // the most the cells and the month row may take

    // The width of the weekday strip and the height of the month row (each with 4 of room when not 0).
    qreal labelWidth(const WeekGridLabels& labels) const;
    qreal labelHeight(const WeekGridLabels& labels) const;
    // The side of a cell for an offered width and height (none: not offered); at least 1.
    qreal cellSide(std::optional<qreal> width, std::optional<qreal> height, const WeekGridLabels& labels) const;

    QSizeF sizeThatFits(std::optional<qreal> width, std::optional<qreal> height, const WeekGridLabels& labels) const;
    WeekGridPlacement place(const QRectF& bounds, const WeekGridLabels& labels) const;
};

} // namespace vesk
