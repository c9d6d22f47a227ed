#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "snapshot/DashboardSnapshot.h"
#include "views/TextStyle.h"
#include "views/ViewContext.h"

class QPainter;

namespace vesk {

// One day's rounded tile: shaded by its count against the busiest day of its group, the count printed on it.
struct DayTile {
    DashboardSnapshot::Point point;
    std::int64_t busiest = 0;
    TextStyle textStyle = TextStyle::callout;
};

// What a tile shows, decided before anything is drawn.
struct DayTileLook {
    enum class Kind {
        noCount, // dashed outline and an en dash
        filled, // a fill with the count on it
        cutOut, // a white fill with the count cut out of it (tinted rendering, level 2 and up)
    };
    Kind kind = Kind::noCount;
    QColor fill; // filled and cutOut (cutOut: white at the level's opacity)
    QColor text; // noCount and filled
    QString label; // the count, or the en dash
    bool todayOutline = false;
};

inline constexpr qreal kDayTileRadius = 6;

// The largest count among the points that have one; 0 when none has (or every count is below 0).
std::int64_t busiestCount(const std::vector<DashboardSnapshot::Point>& points);

DayTileLook dayTileLook(const DayTile& tile, const ViewContext& context);
void paintDayTile(QPainter& painter, const QRectF& rect, const DayTile& tile, const ViewContext& context);

// The cut-out group of a tile on its own layer (white shape, digits transparent), at a device pixel ratio.
QImage dayTileCutOutLayer(const DayTile& tile, const QSizeF& size, qreal devicePixelRatio, const ViewContext& context);

} // namespace vesk
