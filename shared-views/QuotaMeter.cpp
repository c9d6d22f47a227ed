/*
 * Measures and paints a progress meter for a count against a target. layoutQuotaMeter() turns the
 * numbers and a rectangle into plain geometry, and paintQuotaMeter() calls it first and then only
 * picks colours and draws. The layout takes one of two forms, a row of segments or a continuous
 * bar, and fills in only the fields of that form besides the bar and the overflow label. Both
 * functions take the label's font from quotaMeterOverflowFont(), so the width that was measured is
 * the width that is drawn.
 */
#include "views/QuotaMeter.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "views/Shapes.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr qreal kLabelSpacing = 8;
constexpr qreal kSmallestSegment = 2;
constexpr int kGradientStops = 9;

} // namespace

QFont quotaMeterOverflowFont()
{
    return viewFont(TextStyle::caption, QFont::DemiBold);
}

QuotaMeterLayout layoutQuotaMeter(const QuotaMeter& meter, const QRectF& rect)
{
    QuotaMeterLayout layout;
    // Targets come from goals (1 to 999); anything below 1 draws no segments.
    const std::int64_t target = std::max<std::int64_t>(meter.target, 0);
    const qreal height = std::max<qreal>(meter.height, 0);
    const qreal top = rect.center().y() - height / 2;

    qreal barWidth = rect.width();
    // The label takes its room from the right end, so the bar shrinks as the surplus gains digits.
    // A count of 7 against 5 gives "+2"; a target of 0 turns the whole count into surplus.
    if (meter.count > target) {
        layout.overflow = QStringLiteral("+") + QString::number(meter.count - target);
        const QFontMetricsF metrics(quotaMeterOverflowFont());
        const qreal labelWidth = metrics.horizontalAdvance(layout.overflow);
        barWidth = std::max<qreal>(rect.width() - labelWidth - kLabelSpacing, 0);
        layout.overflowRect = QRectF(rect.left() + barWidth + kLabelSpacing, rect.center().y() - metrics.height() / 2,
            labelWidth, metrics.height());
    }
    layout.bar = QRectF(rect.left(), top, std::max<qreal>(barWidth, 0), height);

    layout.segmented = target <= kLargestSegmentedTarget;
    if (layout.segmented) {
        layout.spacing = target <= 10 ? 4 : 3;
        // The divisor only keeps a target of 0 from dividing by zero; the loop below then adds no
        // segment.
        const qreal divisor = target < 2 ? 1 : static_cast<qreal>(target);
        // The gaps come off before the width is shared out: a bar of 116 with 5 segments has 4
        // gaps of 4, so each segment is (116 - 16) / 5 = 20 wide. The lower limit also catches a
        // negative result, when the gaps alone are wider than the bar.
        layout.segmentWidth = std::max(
            (layout.bar.width() - layout.spacing * static_cast<qreal>(target - 1)) / divisor, kSmallestSegment);
        for (std::int64_t i = 0; i < target; ++i) {
            const qreal x = rect.left() + static_cast<qreal>(i) * (layout.segmentWidth + layout.spacing);
            layout.segments.emplace_back(x, top, layout.segmentWidth, height);
        }
        layout.filledSegments = std::clamp<std::int64_t>(meter.count, 0, target);
    } else {
        // The target is at least 21 in this branch, so the division is always defined. A count of
        // 30 against 40 gives 0.75, and a count past the target stays at 1.
        layout.fraction = std::clamp(static_cast<double>(meter.count) / static_cast<double>(target), 0.0, 1.0);
        layout.fill = QRectF(layout.bar.left(), top, layout.bar.width() * layout.fraction, height);
    }
    return layout;
}

void paintQuotaMeter(QPainter& painter, const QRectF& rect, const QuotaMeter& meter, const ViewContext& context)
{
    const QuotaMeterLayout layout = layoutQuotaMeter(meter, rect);
    const VeskColors colors = context.colors();
    const auto& appearance = colors.appearance();
    const bool fullColor = context.isFullColor();

    painter.save();
    painter.setPen(Qt::NoPen);
    if (layout.segmented) {
        const auto of = static_cast<std::int64_t>(layout.segments.size());
        for (std::int64_t i = 0; i < of; ++i) {
            QColor color = colors.track();
            if (i < layout.filledSegments)
                color = fullColor ? toQColor(appearance.meterFill(i, of)) : QColor(Qt::white);
            painter.setBrush(color);
            painter.drawPath(capsule(layout.segments[static_cast<std::size_t>(i)]));
        }
    } else {
        painter.setBrush(colors.track());
        painter.drawPath(capsule(layout.bar));
        if (layout.fill.width() > 0) {
            if (!fullColor) {
                painter.setBrush(Qt::white);
            } else if (appearance.meter == MeterColoring::accent) {
                painter.setBrush(toQColor(appearance.accent));
            } else {
                // The gradient from its start to the filled fraction, compressed into the filled width.
                QLinearGradient gradient(layout.fill.topLeft(), layout.fill.topRight());
                // Nine stops an eighth apart run from 0 to 1, so kGradientStops and 0.125 must
                // change together. At a fraction of 0.5 the middle stop (k = 4) takes the colour
                // at 0.25.
                for (int k = 0; k < kGradientStops; ++k) {
                    const double at = k * 0.125;
                    gradient.setColorAt(at, toQColor(appearance.color(layout.fraction * at)));
                }
                painter.setBrush(gradient);
            }
            painter.drawPath(capsule(layout.fill));
        }
    }
    if (!layout.overflow.isEmpty()) {
        painter.setFont(quotaMeterOverflowFont());
        // The shapes were drawn without a pen, and text needs one.
        painter.setPen(fullColor ? toQColor(appearance.accentText) : colors.system().primary);
        painter.drawText(layout.overflowRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, layout.overflow);
    }
    painter.restore();
}

QString quotaMeterAccessibleName(const QuotaMeter& meter)
{
    return viewText("%1 of %2").arg(QString::number(meter.count), QString::number(meter.target));
}

} // namespace vesk
