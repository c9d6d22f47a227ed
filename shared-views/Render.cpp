/*
 * Paints into an image through a callback and saves images as PNG files.
 */
#include "views/Render.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace vesk {

QImage renderImage(const QSizeF& size, qreal devicePixelRatio,
    const std::function<void(QPainter&, const QRectF&)>& paint, const QColor& background)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Rounded up so that a fractional size loses no edge: 10.2 at ratio 1 takes 11 pixels. At
    // least one pixel, because a QImage without pixels cannot be painted on.
    const int width = std::max(1, static_cast<int>(std::ceil(size.width() * ratio)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height() * ratio)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the callback draws in device-independent units.
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paint(painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

bool writePng(const QImage& image, const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return image.save(path, "PNG");
}

} // namespace vesk
