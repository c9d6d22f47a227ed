/*
 * Lays out and paints a row of equally wide day tiles with a weekday label under each.
 * layoutWeekStrip alone decides the rectangles, so other callers can find the cells that
 * paintWeekStrip draws. Tile height, spacing and label height add up the same way here and in
 * weekStripHeight, and the two must stay in step.
 */
#include "views/WeekStrip.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "views/DayText.h"
#include "views/DayTile.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr qreal kCellSpacing = 5;
constexpr qreal kLabelSpacing = 3;

QFont weekdayLabelFont(bool isToday)
{
    return viewFont(TextStyle::caption2, isToday ? QFont::Bold : QFont::Normal);
}

} // namespace

qreal weekdayLabelHeight()
{
    // Measured in bold for every label, so the row's height does not depend on whether today is in
    // it.
    return QFontMetricsF(weekdayLabelFont(true)).height();
}

void paintWeekdayLabel(
    QPainter& painter, const QRectF& rect, const QString& text, bool isToday, const ViewContext& context)
{
    painter.save();
    painter.setPen(isToday ? context.system().primary : context.system().secondary);
    drawFittedText(painter, rect, text, weekdayLabelFont(isToday), 1);
    painter.restore();
}

qreal weekStripHeight(const WeekStrip& strip)
{
    return strip.tileHeight + kLabelSpacing + weekdayLabelHeight();
}

std::vector<WeekStripCell> layoutWeekStrip(const QRectF& rect, std::size_t count, qreal tileHeight)
{
    std::vector<WeekStripCell> cells;
    if (count == 0)
        return cells;
    const auto n = static_cast<qreal>(count);
    // Seven days in 332 give (332 - 30) / 7, about 43.1 each. Too many days for the room would
    // give a negative width, hence the 0.
    const qreal width = std::max((rect.width() - kCellSpacing * (n - 1)) / n, 0.0);
    const qreal labelHeight = weekdayLabelHeight();
    const qreal height = tileHeight + kLabelSpacing + labelHeight;
    // Centred, so a rectangle lower than the strip is overrun equally at top and bottom.
    const qreal top = rect.center().y() - height / 2;
    cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const qreal x = rect.left() + static_cast<qreal>(i) * (width + kCellSpacing);
        const QRectF tile(x, top, width, tileHeight);
        const QRectF label(x, tile.bottom() + kLabelSpacing, width, labelHeight);
        cells.push_back({tile, label, tile.united(label)});
    }
    return cells;
}

void paintWeekStrip(QPainter& painter, const QRectF& rect, const WeekStrip& strip, const ViewContext& context)
{
    // Taken once over the whole strip, so each tile is given the same maximum.
    const std::int64_t busiest = busiestCount(strip.points);
    const auto cells = layoutWeekStrip(rect, strip.points.size(), strip.tileHeight);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].tile.width() <= 0)
            break; // more days than room: none has any width, so none is worded
        const auto& point = strip.points[i];
        paintDayTile(painter, cells[i].tile, DayTile {point, busiest, TextStyle::callout}, context);
        // The incomplete day is the one marked as today.
        paintWeekdayLabel(painter, cells[i].label, weekdayAbbreviation(point.day, context),
            strip.marksToday && point.isIncomplete, context);
    }
}

} // namespace vesk
