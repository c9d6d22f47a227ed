#pragma once

#include <optional>

#include <QFont>
#include <QString>

class QPainter;
class QRectF;

namespace vesk {

// The size classes of texts, each a fixed size in device-independent pixels.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2
};

int pixelSize(TextStyle style);
QFont::Weight defaultWeight(TextStyle style);

// The drawings' font: one family whose ten digits share one width, so counts never jitter.
QFont viewFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
QFont viewFont(int pixelSize, QFont::Weight weight);

// The font shrunk step by step (whole pixels) down to `minimumScale` of its size while the text is wider than
// `width`; the text may still not fit.
QFont fittedFont(const QString& text, const QFont& font, qreal width, double minimumScale);
// Draws one line of text in the rectangle: shrunk step by step down to `minimumScale` of the font's size while it
// is too wide, then cut with an ellipsis.
void drawFittedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, double minimumScale,
    Qt::Alignment alignment = Qt::AlignCenter);

// A translatable text of the drawings; the English source is the text.
QString viewText(const char* source);

} // namespace vesk
