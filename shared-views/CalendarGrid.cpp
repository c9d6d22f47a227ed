/*
 * Draws days as a grid of seven columns under a row of weekday labels. Painting first builds a
 * model from the points and the first weekday, then a layout from the rectangle and the model's
 * row count, and then pairs the two by row and column. Model and layout do not depend on the
 * painter.
 */
#include "views/CalendarGrid.h"

#include <algorithm>

#include <QPainter>

#include "settings/WidgetSettings.h"
#include "views/DayText.h"
#include "views/DayTile.h"
#include "views/WeekStrip.h"

namespace vesk {

namespace {

constexpr qreal kSpacing = 4;

} // namespace

CalendarGridModel calendarGridModel(const std::vector<DashboardSnapshot::Point>& points, int firstWeekday)
{
    CalendarGridModel model;
    const int first = normalisedWeekday(firstWeekday);
    model.rows
        = WidgetSettings::calendarRows(points, first, [](const DashboardSnapshot::Point& point) { return point.day; });
    model.busiest = busiestCount(points);
    if (!model.rows.empty()) {
        const CalendarRow& last = model.rows.back();
        // Today is taken to be the rightmost incomplete day of the last row; without one, no
        // column is marked.
        for (int column = 6; column >= 0; --column) {
            const auto& slot = last[static_cast<std::size_t>(column)];
            if (slot && slot->isIncomplete) {
                model.todayColumn = column;
                break;
            }
        }
    }
    // `first` counts from 1 and the stored indices from 0: a first of 2 gives 1, 2, 3, 4, 5, 6, 0.
    for (int i = 0; i < 7; ++i)
        model.weekdays[static_cast<std::size_t>(i)] = (first - 1 + i) % 7;
    return model;
}

CalendarGridLayout layoutCalendarGrid(const QRectF& rect, std::size_t rows)
{
    CalendarGridLayout layout;
    // Seven columns have six gaps: a width of 374 leaves 350, so 50 each. A rectangle too narrow
    // for the gaps gives 0, not a negative width.
    const qreal columnWidth = std::max((rect.width() - 6 * kSpacing) / 7, 0.0);
    const qreal headerHeight = weekdayLabelHeight();
    const auto n = static_cast<qreal>(rows);
    // Each row has a gap above it, so n rows take n gaps: height 214, a header of 14 and 5 rows
    // give (214 - 14 - 20) / 5 = 36. No rows would divide by zero.
    const qreal rowHeight = rows == 0 ? 0 : std::max((rect.height() - headerHeight - kSpacing * n) / n, 0.0);
    const qreal height = headerHeight + n * (rowHeight + kSpacing);
    // Rows that fill the height put this at the rectangle's top; with no rows the header alone is
    // centred.
    const qreal top = rect.center().y() - height / 2;
    const auto x = [&](int column) { return rect.left() + column * (columnWidth + kSpacing); };
    for (int column = 0; column < 7; ++column)
        layout.header[static_cast<std::size_t>(column)] = QRectF(x(column), top, columnWidth, headerHeight);
    for (std::size_t row = 0; row < rows; ++row) {
        const qreal y = top + headerHeight + kSpacing + static_cast<qreal>(row) * (rowHeight + kSpacing);
        std::array<QRectF, 7> cells;
        for (int column = 0; column < 7; ++column)
            cells[static_cast<std::size_t>(column)] = QRectF(x(column), y, columnWidth, rowHeight);
        layout.cells.push_back(cells);
    }
    return layout;
}

void paintCalendarGrid(QPainter& painter, const QRectF& rect, const CalendarGrid& grid, const ViewContext& context)
{
    const CalendarGridModel model = calendarGridModel(grid.points, context.firstWeekday);
    const CalendarGridLayout layout = layoutCalendarGrid(rect, model.rows.size());
    for (std::size_t column = 0; column < 7; ++column) {
        const bool isToday = model.todayColumn && static_cast<std::size_t>(*model.todayColumn) == column;
        paintWeekdayLabel(
            painter, layout.header[column], weekdaySymbol(model.weekdays[column], context), isToday, context);
    }
    for (std::size_t row = 0; row < model.rows.size(); ++row) {
        for (std::size_t column = 0; column < 7; ++column) {
            // An empty slot paints nothing but keeps its place, so the other days stay under their
            // weekdays.
            if (const auto& point = model.rows[row][column])
                paintDayTile(
                    painter, layout.cells[row][column], DayTile {*point, model.busiest, TextStyle::title3}, context);
        }
    }
}

} // namespace vesk
