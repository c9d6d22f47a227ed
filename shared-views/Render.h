#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

namespace vesk {

// Draws a painter into an image of `size` device-independent pixels at a device pixel ratio (1 or 2), over a
// background (transparent by default), antialiased. The painter sees the rectangle (0, 0, size).
QImage renderImage(const QSizeF& size, qreal devicePixelRatio,
    const std::function<void(QPainter&, const QRectF&)>& paint, const QColor& background = Qt::transparent);

// The same for any `paintX(QPainter&, const QRectF&, const Data&, const ViewContext&)`.
template <typename Data, typename Context, typename Paint>
QImage renderImage(const QSizeF& size, qreal devicePixelRatio, Paint paint, const Data& data, const Context& context,
    const QColor& background = Qt::transparent)
{
    return renderImage(
        size, devicePixelRatio, [&](QPainter& painter, const QRectF& rect) { paint(painter, rect, data, context); },
        background);
}

// Writes the image as PNG, creating the folder; false when it cannot.
bool writePng(const QImage& image, const QString& path);

} // namespace vesk
