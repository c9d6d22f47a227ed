#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "snapshot/DashboardSnapshot.h"
#include "views/ViewContext.h"

class QPainter;

namespace vesk {

// The last five weeks as rows of day tiles under a weekday header: the large widget's grid style.
struct CalendarGrid {
    std::vector<DashboardSnapshot::Point> points; // oldest first, consecutive days
    QString unit;
};

using CalendarRow = std::array<std::optional<DashboardSnapshot::Point>, 7>;

// What the grid shows, from its points and the week's first day.
struct CalendarGridModel {
    std::vector<CalendarRow> rows; // at most 5, oldest week first
    std::int64_t busiest = 0;
    std::optional<int> todayColumn; // the last row's incomplete day, scanned from its end
    std::array<int, 7> weekdays {}; // the header's weekday of each column, 0 = Sunday
};

struct CalendarGridLayout {
    std::array<QRectF, 7> header;
    std::vector<std::array<QRectF, 7>> cells; // by row, then column
};

CalendarGridModel calendarGridModel(const std::vector<DashboardSnapshot::Point>& points, int firstWeekday);
CalendarGridLayout layoutCalendarGrid(const QRectF& rect, std::size_t rows);
void paintCalendarGrid(QPainter& painter, const QRectF& rect, const CalendarGrid& grid, const ViewContext& context);

} // namespace vesk
