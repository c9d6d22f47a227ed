/*
 * Supplies the drawings' fonts and fits text into the room it has. Fonts are built from a table of
 * sizes and weights, one entry for each style. Fitting works the same way for one line and for
 * several: the size drops one pixel at a time until the text fits or the smallest allowed size is
 * reached, and only then is the text cut. wrapText() returns its lines together with the font they
 * were broken in, and drawTextLines() draws them with that font, so the breaks still hold.
 */
#include "views/TextStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace vesk {

namespace {

struct StyleSpec {
    int pixels;
    QFont::Weight weight;
};

// Looked up by the enum's value, so the entries must stay in the order of TextStyle.
constexpr std::array<StyleSpec, 11> kStyles {{
    {26, QFont::Normal}, // largeTitle
    {22, QFont::Normal}, // title
    {17, QFont::Normal}, // title2
    {15, QFont::Normal}, // title3
    {13, QFont::DemiBold}, // headline
    {13, QFont::Normal}, // body
    {12, QFont::Normal}, // callout
    {11, QFont::Normal}, // subheadline
    {10, QFont::Normal}, // footnote
    {10, QFont::Normal}, // caption
    {10, QFont::Normal}, // caption2
}};

const StyleSpec& spec(TextStyle style)
{
    return kStyles[static_cast<std::size_t>(style)];
}

} // namespace

int pixelSize(TextStyle style)
{
    return spec(style).pixels;
}

QFont::Weight defaultWeight(TextStyle style)
{
    return spec(style).weight;
}

QFont viewFont(TextStyle style, std::optional<QFont::Weight> weight)
{
    return viewFont(spec(style).pixels, weight.value_or(spec(style).weight));
}

QFont viewFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    // Qt takes only pixel sizes above 0.
    font.setPixelSize(std::max(pixels, 1));
    font.setWeight(weight);
    return font;
}

QFont fittedFont(const QString& text, const QFont& font, qreal width, double minimumScale)
{
    QFont fitted = font;
    const int full = std::max(font.pixelSize(), 1);
    // Rounded up so that the font never falls below the scale: 13 pixels at 0.8 gives 10.4, so the
    // sizes tried are 13, 12 and 11. The font must be sized in pixels, because one sized in points
    // reports -1 here and would start at 1. If no size fits, the loop ends with the smallest one
    // set.
    const int smallest = std::max(1, static_cast<int>(std::ceil(full * minimumScale)));
    for (int size = full; size >= smallest; --size) {
        fitted.setPixelSize(size);
        if (QFontMetricsF(fitted).horizontalAdvance(text) <= width)
            break;
    }
    return fitted;
}

void drawFittedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, double minimumScale,
    Qt::Alignment alignment)
{
    if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty())
        return;
    const QFont fitted = fittedFont(text, font, rect.width(), minimumScale);
    const QString shown = QFontMetricsF(fitted).elidedText(text, Qt::ElideRight, rect.width());
    painter.save();
    painter.setFont(fitted);
    painter.drawText(rect, static_cast<int>(alignment | Qt::TextSingleLine), shown);
    painter.restore();
}

namespace {

// The lines of a text at one font; `complete` is false when it needed more than `maxLines`.
QStringList breakLines(const QString& text, const QFont& font, qreal width, int maxLines, bool& complete)
{
    // QTextLayout finds the breaks; createLine() gives an invalid line once the text is used up,
    // which ends the loop.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    complete = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last allowed line holds the rest, cut when it is too long.
            const QString rest = text.mid(line.textStart()).trimmed();
            const QString shown = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            // An unchanged text means that the rest fitted. Otherwise wrapText() tries a smaller
            // font, or keeps the cut line if there is none left.
            complete = shown == rest;
            lines << shown;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

TextLines wrapText(const QString& text, const QFont& font, qreal width, int maxLines, double minimumScale)
{
    TextLines result {font, {}, QFontMetricsF(font).height()};
    // Written as a negation so that a width that is not a number also gives no lines. The result
    // still carries the font and its line height.
    if (text.isEmpty() || !(width > 0) || maxLines < 1)
        return result;
    const int full = std::max(font.pixelSize(), 1);
    const int smallest = std::max(1, static_cast<int>(std::ceil(full * minimumScale)));
    QFont fitted = font;
    for (int size = full; size >= smallest; --size) {
        fitted.setPixelSize(size);
        bool complete = true;
        QStringList lines = breakLines(text, fitted, width, maxLines, complete);
        // The smallest size is accepted even when text was cut, so there is always an answer for a
        // scale of up to 1.
        if (complete || size == smallest) {
            result = {fitted, lines, QFontMetricsF(fitted).height()};
            break;
        }
    }
    return result;
}

void drawTextLines(QPainter& painter, const QRectF& rect, const TextLines& text, Qt::Alignment alignment)
{
    painter.save();
    painter.setFont(text.font);
    qreal y = rect.top();
    for (const auto& line : text.lines) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), text.lineHeight),
            static_cast<int>((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine), line);
        y += text.lineHeight;
    }
    painter.restore();
}

QString viewText(const char* source)
{
    // The context name must match the one the translations are filed under; without a match Qt
    // returns the source text.
    return QCoreApplication::translate("vesk::views", source);
}

} // namespace vesk
