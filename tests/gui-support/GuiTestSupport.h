#pragma once

#include <utility>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace vesk::testing {

// What the widget shows once its pending layouts are done, drawn into an image at a device pixel ratio.
QImage renderWidget(QWidget& widget, qreal devicePixelRatio = 1);
// Writes the image to the build's artifacts/<folder>/<name>.png, failing the test when it cannot. The folder is the
// first word of the program's name: artifacts/app for app-shell-tests, artifacts/views for views-tests.
void writeArtifact(const QImage& image, const QString& name);
// Writes what the widget shows there at a device pixel ratio.
void writeArtifact(QWidget& widget, const QString& name, qreal devicePixelRatio = 1);

// The colour at a point given in device-independent pixels of the image.
QColor pixelAt(const QImage& image, qreal x, qreal y);
// WCAG contrast of two colours drawn opaque: 1 to 21.
double contrast(const QColor& a, const QColor& b);
// The pixel of `area` (device-independent pixels) that stands out most from `surface`, every image pixel there
// looked at; `surface` itself when nothing does.
QColor strongestPixel(const QImage& image, const QRect& area, const QColor& surface);
// Whether two colours differ by at most `tolerance` in every channel (alpha included).
bool near(const QColor& a, const QColor& b, int tolerance = 3);

// The first and the last pixel row in `area` (image pixels) that carry ink: a colour far from the area's most
// common one (red, green and blue differences summed over 200). For letters and digits without descenders the
// last is their baseline. Both -1 when there is none.
std::pair<int, int> inkRows(const QImage& image, const QRect& area);

} // namespace vesk::testing
