/*
 * Draws translucent rounded backgrounds for cards and capsules and sets up flat icon buttons. The
 * two paint functions work on the caller's painter between save and restore, so they can be called
 * in the middle of other painting. The frame widgets keep a radius or a tint and pass it on with
 * their full rectangle when they repaint.
 */
#include "app/GlassLooks.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolButton>

namespace vesk {

namespace {

constexpr qreal kQuaternaryOpacity = 0.1;
constexpr qreal kCardOpacity = 0.5;
constexpr qreal kCapsuleOpacity = 0.14;

} // namespace

QColor quaternaryFill(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(static_cast<float>(kQuaternaryOpacity));
    return color;
}

void paintCard(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QPalette& palette)
{
    // A radius above half the shorter side is cut to it: 30 on a 100 by 40 card becomes 20.
    const qreal radius = std::clamp(cornerRadius, qreal(0), std::min(rect.width(), rect.height()) / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Multiplied into the painter's own opacity, so a caller's fade still applies; from full
    // opacity the fill ends at 0.1 * 0.5 = 0.05.
    painter.setOpacity(painter.opacity() * kCardOpacity);
    painter.setBrush(quaternaryFill(palette));
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(painter.opacity() * kCapsuleOpacity);
    painter.setBrush(tint);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

CardFrame::CardFrame(qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , cornerRadius_(cornerRadius)
{ }

void CardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), cornerRadius_, palette());
}

CapsuleFrame::CapsuleFrame(const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , tint_(tint)
{ }

void CapsuleFrame::setTint(const QColor& tint)
{
    if (tint_ == tint)
        return;
    tint_ = tint;
    update();
}

void CapsuleFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCapsule(painter, QRectF(rect()), tint_);
}

void makeCircleButton(QToolButton& button)
{
    button.setAutoRaise(true);
    button.setToolButtonStyle(Qt::ToolButtonIconOnly);
    // QToolButton takes focus only by Tab by default; this adds clicks.
    button.setFocusPolicy(Qt::StrongFocus);
}

} // namespace vesk
