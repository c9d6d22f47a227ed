/*
 * Draws widgets into images for GUI tests, stores the pictures and measures their pixels. The
 * functions that draw need a running QApplication. Positions for pixelAt and strongestPixel are
 * device-independent and scaled by the image's own ratio, while inkRows takes image pixels
 * directly. Contrast is left to ThemeColor, so tests measure with the same formula as the theme.
 */
#include "gui-tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRectF>
#include <QSaveFile>

#include "views/Render.h"
#include "views/ViewContext.h"

namespace vesk::testing {

namespace {

QString artifactsFolder()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // VESK_ARTIFACTS_ROOT has to be a string literal, since it is joined with the slash at compile
    // time.
    return QStringLiteral(VESK_ARTIFACTS_ROOT "/") + program.section(QLatin1Char('-'), 0, 0);
}

} // namespace

QImage renderWidget(QWidget& widget, qreal devicePixelRatio)
{
    // Pending layouts first, as the screen would show them.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // A widget of 100 by 50 at ratio 2 gets 200 by 100 pixels. The ratio is set before rendering
    // so that the painter scales to it, and the fill is needed because a new QImage holds
    // uninitialised memory.
    QImage image(widget.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    widget.render(&image); // on the window colour of its palette
    return image;
}

void writeArtifact(const QImage& image, const QString& name)
{
    const QString path = artifactsFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // Through a file of its own, renamed into place: the same test run twice at once (two runs over one build)
    // leaves one whole picture, never the two mixed.
    QSaveFile file(path);
    // The chain stops at the first failure, so commit, which moves the file into place, runs only
    // after the whole image was written.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
        && image.save(&file, "PNG") && file.commit())
        << path.toStdString();
}

void writeArtifact(QWidget& widget, const QString& name, qreal devicePixelRatio)
{
    writeArtifact(renderWidget(widget, devicePixelRatio), name);
}

QColor pixelAt(const QImage& image, qreal x, qreal y)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
}

double contrast(const QColor& a, const QColor& b)
{
    return toThemeColor(a).contrast(toThemeColor(b));
}

QColor strongestPixel(const QImage& image, const QRect& area, const QColor& surface)
{
    const qreal ratio = image.devicePixelRatio();
    // Rounds outwards to whole pixels and clips to the image. If nothing is left, the loops do not
    // run and the surface colour is returned.
    const QRect pixels
        = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect() & image.rect();
    QColor found = surface;
    // 1 is the contrast of a colour with itself, so only a pixel that differs in contrast can
    // replace the surface; among equals the first one found stays.
    double best = 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (const double c = contrast(pixel, surface); c > best) {
                best = c;
                found = pixel;
            }
        }
    }
    return found;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::pair<int, int> inkRows(const QImage& image, const QRect& area)
{
    // The area is not clipped here, so it must lie within the image.
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return {-1, -1};
    const QColor background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })->first);
    const auto inked = [&](int y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor ink(image.pixel(x, y));
            // On white, a grey of 180 differs by 3 * 75 = 225 and counts as ink; one of 190
            // differs by 195 and does not, which leaves out faint edge smoothing.
            if (std::abs(ink.red() - background.red()) + std::abs(ink.green() - background.green())
                    + std::abs(ink.blue() - background.blue())
                > 200)
                return true;
        }
        return false;
    };
    int first = area.top();
    while (first <= area.bottom() && !inked(first))
        ++first;
    if (first > area.bottom())
        return {-1, -1};
    // Needs no lower bound: a row with ink was found above, so the search upwards stops there at
    // the latest.
    int last = area.bottom();
    while (!inked(last))
        --last;
    return {first, last};
}

} // namespace vesk::testing
