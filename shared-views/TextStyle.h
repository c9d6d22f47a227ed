#pragma once

#include <optional>

#include <QFont>
#include <QString>
#include <QStringList>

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

// A text broken at word boundaries (anywhere inside a word too long for a line) to fit a width.
struct TextLines {
    QFont font; // the font the lines were broken in, perhaps shrunk
    QStringList lines;
    qreal lineHeight = 0;

    qreal height() const { return lineHeight * static_cast<qreal>(lines.size()); }
};

// At most `maxLines` lines, the font first shrunk step by step (whole pixels) down to `minimumScale` while the text
// needs more, the last line then cut with an ellipsis. No width or no text gives no lines.
TextLines wrapText(const QString& text, const QFont& font, qreal width, int maxLines, double minimumScale = 1);
// Draws the lines from the top of the rectangle, each aligned in its width (leading by default).
void drawTextLines(
    QPainter& painter, const QRectF& rect, const TextLines& text, Qt::Alignment alignment = Qt::AlignLeft);

// A translatable text of the drawings; the English source is the text.
QString viewText(const char* source);

} // namespace vesk
