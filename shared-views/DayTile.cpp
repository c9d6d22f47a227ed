/*
 * Decides how a day's tile looks and paints it. dayTileLook turns the count, the busiest count and
 * the rendering mode into a kind, colours and label without drawing, and paintDayTile then follows
 * that look. A tile whose digits are see-through goes through an image layer of its own, which
 * dayTileCutOutLayer also hands out separately.
 */
#include "views/DayTile.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QPaintDevice>
#include <QPainter>

#include "views/Shapes.h"

namespace vesk {

namespace {

// Indexed by the shade level, 0 to 4; used only when the context is not in full colour.
constexpr std::array<double, 5> kLevelOpacity {0.12, 0.3, 0.5, 0.75, 1.0};
constexpr double kMinimumTextScale = 0.6;
constexpr qreal kTextInset = 2;
const QChar kEnDash(0x2013);

QColor whiteAt(double opacity)
{
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(opacity));
    return white;
}

QRectF textRect(const QRectF& rect)
{
    // Inset on the left and right only, so the text keeps the tile's full height.
    return rect.adjusted(kTextInset, 0, -kTextInset, 0);
}

// The white shape with the label cut out, on a layer aligned to the device pixels that `rect` covers under
// `world`; `box` receives the layer's place in device pixels. Drawing the cut on the target itself would punch
// through whatever lies under the tile.
QImage cutOutLayer(
    const QRectF& rect, const QTransform& world, qreal ratio, const DayTile& tile, const DayTileLook& look, QRect& box)
{
    const QRectF mapped = world.mapRect(rect);
    // toAlignedRect rounds outward: a span from 10.3 to 20.6 becomes 10 to 21, so partly covered
    // edge pixels stay in the layer.
    box = QRectF(mapped.topLeft() * ratio, mapped.size() * ratio).toAlignedRect();
    // A null image tells paintDayTile that there is nothing to draw.
    if (box.isEmpty())
        return {};
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is blended
    // onto it.
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The world transform applies first, then the shift that brings the box's corner to the
    // layer's origin. The painter works in logical units here, hence the division: a left edge at
    // device pixel 30 with a ratio of 2 shifts by 15.
    painter.setTransform(world * QTransform::fromTranslate(-box.left() / ratio, -box.top() / ratio));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(roundedRect(rect, kDayTileRadius));
    // From here on drawing erases: the source's alpha decides how much of the white goes, and the
    // pen's colour does not matter as long as it is opaque.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(Qt::black);
    drawFittedText(painter, textRect(rect), look.label, viewFont(tile.textStyle, QFont::DemiBold), kMinimumTextScale);
    return layer;
}

} // namespace

std::int64_t busiestCount(const std::vector<DashboardSnapshot::Point>& points)
{
    std::int64_t busiest = 0;
    for (const auto& point : points) {
        if (point.count)
            busiest = std::max(busiest, *point.count);
    }
    return busiest;
}

DayTileLook dayTileLook(const DayTile& tile, const ViewContext& context)
{
    DayTileLook look;
    // Set before the early return below, so a day without a count can have the outline too.
    look.todayOutline = tile.point.isIncomplete;
    const VeskColors colors = context.colors();
    if (!tile.point.count) {
        look.kind = DayTileLook::Kind::noCount;
        look.text = colors.system().secondary;
        look.label = QString(kEnDash);
        return look;
    }
    const std::int64_t count = *tile.point.count;
    look.label = QString::number(count);
    if (context.isFullColor()) {
        look.kind = DayTileLook::Kind::filled;
        look.fill = colors.fill(count, tile.busiest).value_or(colors.empty());
        look.text = colors.textColor(count, tile.busiest);
        return look;
    }
    const int level = VeskTheme::level(count, tile.busiest);
    // With level 3 the white gets an opacity of 0.75. The clamp keeps the index inside the table.
    look.fill = whiteAt(kLevelOpacity[static_cast<std::size_t>(std::clamp(level, 0, 4))]);
    // Levels 0 and 1 are faint, at most 0.3, and carry their count in the primary colour. From
    // level 2 the count is cut out, so no text colour is set.
    if (level < 2) {
        look.kind = DayTileLook::Kind::filled;
        look.text = colors.system().primary;
    } else {
        look.kind = DayTileLook::Kind::cutOut;
    }
    return look;
}

void paintDayTile(QPainter& painter, const QRectF& rect, const DayTile& tile, const ViewContext& context)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const DayTileLook look = dayTileLook(tile, context);
    painter.save();
    switch (look.kind) {
    case DayTileLook::Kind::noCount:
        strokeInside(painter, rect, kDayTileRadius, dashedPen(context.colors().noData(), 1, 2, 2));
        painter.setPen(look.text);
        drawFittedText(painter, textRect(rect), look.label, viewFont(tile.textStyle, QFont::Normal), 1);
        break;
    case DayTileLook::Kind::filled:
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawPath(roundedRect(rect, kDayTileRadius));
        painter.setPen(look.text);
        drawFittedText(
            painter, textRect(rect), look.label, viewFont(tile.textStyle, QFont::DemiBold), kMinimumTextScale);
        break;
    case DayTileLook::Kind::cutOut: {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        QRect box;
        const QImage layer = cutOutLayer(rect, painter.worldTransform(), ratio, tile, look, box);
        if (!layer.isNull()) {
            // The layer already contains the world transform, so drawing it under that transform
            // would apply it twice. The restore() below brings the transform and opacity back.
            painter.resetTransform();
            // The layer is full white, so the level's opacity enters here, on top of the painter's
            // own: 0.5 under a painter at 0.8 gives 0.4.
            painter.setOpacity(painter.opacity() * look.fill.alphaF());
            painter.drawImage(QPointF(box.topLeft()) / ratio, layer);
        }
        break;
    }
    }
    // Restored first, so that the outline below is placed by the caller's transform even after a
    // cut-out tile reset it.
    painter.restore();
    if (look.todayOutline) {
        QColor outline = context.system().primary;
        outline.setAlphaF(0.6F);
        strokeInside(painter, rect, kDayTileRadius, QPen(outline, 1));
    }
}

QImage dayTileCutOutLayer(const DayTile& tile, const QSizeF& size, qreal devicePixelRatio, const ViewContext& context)
{
    QRect box;
    return cutOutLayer(
        QRectF(QPointF(0, 0), size), QTransform(), devicePixelRatio, tile, dayTileLook(tile, context), box);
}

} // namespace vesk
