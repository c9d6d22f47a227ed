/*
 * Paints segmented pickers in two layers: paintCapsuleTrack draws the common track and separators,
 * and each CapsuleSegment draws its own fill, focus ring and label above it. A segment goes by its
 * checked state while the track goes by the index it is given, so the picker has to keep the two
 * in agreement.
 */
#include "app/common/CapsuleSegments.h"

#include <QFocusEvent>
#include <QPainter>

#include "views/Shapes.h"
#include "views/ViewContext.h"

namespace vesk {

namespace {

constexpr qreal kTrackRadius = 6;
constexpr int kHorizontalPadding = 12;
constexpr int kVerticalPadding = 4;
constexpr int kInset = 2;

} // namespace

QColor labelColorOn(const QColor& fill)
{
    return toThemeColor(fill).prefersLightText() ? QColor(Qt::white) : QColor(Qt::black);
}

CapsuleSegment::CapsuleSegment(const QString& text, QWidget* parent)
    : QToolButton(parent)
{
    setText(text);
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::StrongFocus);
}

QSize CapsuleSegment::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    // Padding and inset count on both sides: a text of 40 by 16 asks for 68 by 28.
    return {text.width() + 2 * (kHorizontalPadding + kInset), text.height() + 2 * (kVerticalPadding + kInset)};
}

QSize CapsuleSegment::minimumSizeHint() const
{
    // Equal to the size hint, so that a layout does not squeeze the segment below its full label.
    return sizeHint();
}

// The ring shows where the keyboard is, not where the last click was.
void CapsuleSegment::focusInEvent(QFocusEvent* event)
{
    const auto reason = event->reason();
    keyboardFocus_
        = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QToolButton::focusInEvent(event);
}

void CapsuleSegment::focusOutEvent(QFocusEvent* event)
{
    keyboardFocus_ = false;
    QToolButton::focusOutEvent(event);
}

void CapsuleSegment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    // Taking the inset off the track's radius, 6 - 2 = 4, keeps the fill's corners parallel to the
    // track's.
    const qreal radius = kTrackRadius - kInset;
    // Active is used in an inactive window too, so the label does not change colour when the
    // window loses focus.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette& colors = palette();
    QColor label = colors.color(group, QPalette::ButtonText);
    if (isChecked()) {
        const QColor fill = colors.color(QPalette::Active, QPalette::Highlight);
        painter.setPen(Qt::NoPen);
        QColor shown = fill;
        if (!isEnabled())
            shown.setAlphaF(0.5F);
        painter.setBrush(shown);
        painter.drawRoundedRect(inner, radius, radius);
        // Chosen from the undimmed fill, so disabling a segment fades its label but never flips it
        // between black and white.
        label = labelColorOn(fill);
        if (!isEnabled())
            label.setAlphaF(0.6F);
    } else if (isEnabled() && (underMouse() || isDown())) {
        // A tint of the text colour, twice as strong while pressed as under the mouse.
        QColor hover = colors.color(QPalette::ButtonText);
        hover.setAlphaF(isDown() ? 0.16F : 0.08F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(inner, radius, radius);
    }
    if (hasFocus() && keyboardFocus_) {
        // On the accent fill a ring in the accent would vanish: the label's colour stands out on it.
        const QColor ring = isChecked() ? label : colors.color(QPalette::Active, QPalette::Highlight);
        paintFocusRing(painter, inner.adjusted(1, 1, -1, -1), radius - 1, ring);
    }
    painter.setPen(label);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void paintCapsuleTrack(QPainter& painter, const QWidget& picker, const QList<QAbstractButton*>& segments, int chosen)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = picker.palette();
    painter.setPen(QPen(colors.color(QPalette::Mid), 1));
    painter.setBrush(colors.color(QPalette::Button));
    // The track spans the segments rather than the whole picker, so it fits them when the picker
    // is wider. The segments must already have their geometry.
    QRect around;
    for (const QAbstractButton* segment : segments)
        around = around.united(segment->geometry());
    // The half-pixel inset centres the one-pixel pen on pixel rows and columns, which keeps
    // straight edges sharp under antialiasing.
    painter.drawRoundedRect(QRectF(around).adjusted(0.5, 0.5, -0.5, -0.5), kTrackRadius, kTrackRadius);
    // Separators between two segments that are not filled.
    painter.setPen(QPen(colors.color(QPalette::Mid), 1));
    for (int i = 1; i < segments.size(); ++i) {
        // Drops the separators on both sides of the filled segment: with four segments and 1
        // chosen, only the one before segment 3 is drawn. With -1 none is dropped.
        if (i == chosen || i - 1 == chosen)
            continue;
        const QRect left = segments[i]->geometry();
        const qreal x = left.left() + 0.5;
        // Covers the middle half of the height: in a segment 28 tall, from 7 to 21.
        painter.drawLine(QPointF(x, left.top() + left.height() * 0.25), QPointF(x, left.top() + left.height() * 0.75));
    }
}

} // namespace vesk
