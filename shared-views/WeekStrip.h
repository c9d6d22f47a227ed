#pragma once

#include <vector>

#include <QRectF>
#include <QString>

#include "snapshot/DashboardSnapshot.h"
#include "views/ViewContext.h"

class QPainter;

namespace vesk {

inline constexpr qreal kWeekStripTileHeight = 30;

// A row of day tiles with the weekday under each: the medium widget's body and the panel's last seven days.
struct WeekStrip {
    std::vector<DashboardSnapshot::Point> points; // in display order
    QString unit; // the metric's unit noun, for the days' texts
    qreal tileHeight = kWeekStripTileHeight;
    bool marksToday = true; // today's weekday in bold and the primary colour; otherwise every weekday secondary
};

struct WeekStripCell {
    QRectF tile;
    QRectF label;
    QRectF cell; // tile and label together: one accessible element
};

std::vector<WeekStripCell> layoutWeekStrip(
    const QRectF& rect, std::size_t count, qreal tileHeight = kWeekStripTileHeight);
// The height of a strip's tiles with their labels.
qreal weekStripHeight(const WeekStrip& strip);
void paintWeekStrip(QPainter& painter, const QRectF& rect, const WeekStrip& strip, const ViewContext& context);

// The weekday label under a tile and in the calendar grid's header: bold and primary for today.
void paintWeekdayLabel(
    QPainter& painter, const QRectF& rect, const QString& text, bool isToday, const ViewContext& context);
qreal weekdayLabelHeight();

} // namespace vesk
