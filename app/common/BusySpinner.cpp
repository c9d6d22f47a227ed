/*
 * Draws a ring of fading spokes onto a painter, into a pixmap or as a widget that turns by itself.
 * All three use paintBusySpinner, which keeps no state and is told the step. The widget's timer
 * advances that step and asks for a repaint, and it runs only between show and hide.
 */
#include "app/common/BusySpinner.h"

#include <algorithm>

#include <QPainter>

#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kStepMilliseconds = 100;

} // namespace

void paintBusySpinner(QPainter& painter, const QRectF& square, int step, const QColor& color)
{
    const qreal side = std::min(square.width(), square.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.center());
    QColor spoke = color;
    // A ninth of the side, but at least 1.5: a side of 18 gives 2, a side of 9 gives 1.5.
    QPen pen(spoke, std::max(1.5, side / 9));
    pen.setCapStyle(Qt::RoundCap);
    // The remainder of a negative number is negative in C++, hence the added ring length: step -1
    // becomes 7.
    const int lead = ((step % kBusySpinnerSteps) + kBusySpinnerSteps) % kBusySpinnerSteps;
    // Spokes fading behind the leading one.
    for (int i = 0; i < kBusySpinnerSteps; ++i) {
        const int age = (lead - i + kBusySpinnerSteps) % kBusySpinnerSteps;
        // The leading spoke, age 0, keeps the colour's own alpha; the oldest, age 7, keeps a fifth
        // of it.
        spoke.setAlphaF(static_cast<float>(color.alphaF() * (1.0 - 0.8 * age / (kBusySpinnerSteps - 1))));
        pen.setColor(spoke);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / kBusySpinnerSteps);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.restore();
    }
    painter.restore();
}

QPixmap busySpinnerPixmap(int step, int side, qreal devicePixelRatio, const QColor& color)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Sized in device pixels but painted in logical ones: side 16 at ratio 2 makes 32 by 32
    // pixels.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintBusySpinner(painter, QRectF(0, 0, side, side), step, color);
    return pixmap;
}

BusySpinner::BusySpinner(int side, QWidget* parent)
    : QWidget(parent)
    , side_(side)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    timer_.setInterval(kStepMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kBusySpinnerSteps;
        update();
    });
}

QSize BusySpinner::sizeHint() const
{
    return {side_, side_};
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBusySpinner(painter, QRectF(rect()), step_, viewContext(*this).system().secondary);
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // step_ is kept while hidden, so the ring goes on from where it stopped.
    timer_.start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

} // namespace vesk
