#include "views/ViewWidgets.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "views/DayText.h"
#include "views/TextStyle.h"

namespace vesk {

QuotaMeterView::QuotaMeterView(QuotaMeter meter, QWidget* parent)
    : PaintedView(meter, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

QSize QuotaMeterView::sizeHint() const
{
    const qreal label = QFontMetricsF(quotaMeterOverflowFont()).height();
    return {160, static_cast<int>(std::ceil(std::max(data_.height, label)))};
}

QSize QuotaMeterView::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

QString QuotaMeterView::describe(const ViewContext&) const
{
    return quotaMeterAccessibleName(data_);
}

ShadeScaleView::ShadeScaleView(ShadeScale scale, QWidget* parent)
    : PaintedView(scale, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

QSize ShadeScaleView::sizeHint() const
{
    return shadeScaleSize(data_, viewFont(TextStyle::caption), context()).toSize() + QSize(1, 1);
}

void ShadeScaleView::paintContent(QPainter& painter, const QRectF& rect, const ViewContext& context)
{
    painter.setFont(viewFont(TextStyle::caption));
    painter.setPen(context.system().secondary);
    paintShadeScale(painter, rect, data_, context);
}

QString ShadeScaleView::describe(const ViewContext&) const
{
    return shadeScaleAccessibleName();
}

DayTileView::DayTileView(DayTile tile, QWidget* parent)
    : PaintedView(std::move(tile), parent)
{
    refresh();
}

QSize DayTileView::sizeHint() const
{
    return {40, static_cast<int>(kWeekStripTileHeight)};
}

QString DayTileView::describe(const ViewContext&) const
{
    return accessibleName();
}

WeekStripView::WeekStripView(WeekStrip strip, QWidget* parent)
    : PaintedView(std::move(strip), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

QSize WeekStripView::sizeHint() const
{
    return {332, static_cast<int>(std::ceil(kWeekStripTileHeight + 3 + weekdayLabelHeight()))};
}

std::vector<AccessibleItem> WeekStripView::accessibleItems() const
{
    return weekStripItems(QRectF(rect()), data_, context());
}

CalendarGridView::CalendarGridView(CalendarGrid grid, QWidget* parent)
    : PaintedView(std::move(grid), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    refresh();
}

QSize CalendarGridView::sizeHint() const
{
    return {332, 200};
}

std::vector<AccessibleItem> CalendarGridView::accessibleItems() const
{
    return calendarGridItems(QRectF(rect()), data_, context());
}

std::vector<AccessibleItem> weekStripItems(const QRectF& rect, const WeekStrip& strip, const ViewContext& context)
{
    std::vector<AccessibleItem> items;
    const auto cells = layoutWeekStrip(rect, strip.points.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        items.push_back({cells[i].cell, pointSummary(strip.points[i], strip.unit, context)});
    return items;
}

std::vector<AccessibleItem> calendarGridItems(const QRectF& rect, const CalendarGrid& grid, const ViewContext& context)
{
    std::vector<AccessibleItem> items;
    const auto model = calendarGridModel(grid.points, context.firstWeekday);
    const auto layout = layoutCalendarGrid(rect, model.rows.size());
    for (std::size_t row = 0; row < model.rows.size(); ++row) {
        for (std::size_t column = 0; column < 7; ++column) {
            if (const auto& point = model.rows[row][column])
                items.push_back({layout.cells[row][column], pointSummary(*point, grid.unit, context)});
        }
    }
    return items;
}

} // namespace vesk
