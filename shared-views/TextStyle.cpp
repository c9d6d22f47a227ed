#include "views/TextStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace vesk {

namespace {

struct StyleSpec {
    int pixels;
    QFont::Weight weight;
};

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
    font.setPixelSize(std::max(pixels, 1));
    font.setWeight(weight);
    return font;
}

QFont fittedFont(const QString& text, const QFont& font, qreal width, double minimumScale)
{
    QFont fitted = font;
    const int full = std::max(font.pixelSize(), 1);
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

QString viewText(const char* source)
{
    return QCoreApplication::translate("vesk::views", source);
}

} // namespace vesk
