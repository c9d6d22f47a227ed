/*
 * Paints a ring of eight spokes whose brightest one moves on by one position every 100 ms. The
 * timer advances step_ and asks for a repaint, and paintEvent derives each spoke's opacity from
 * that step. Showing the widget starts the timer and hiding it stops it.
 */
#include "app/BusySpinner.h"

#include <QPainter>

#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kSpokes = 8;
constexpr int kStepMilliseconds = 100;

} // namespace

BusySpinner::BusySpinner(int side, QWidget* parent)
    : QWidget(parent)
    , side_(side)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    timer_.setInterval(kStepMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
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
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = viewContext(*this).system().secondary;
    QPen pen(color, std::max(1.5, side / 9));
    pen.setCapStyle(Qt::RoundCap);
    // Spokes fading behind the leading one.
    for (int i = 0; i < kSpokes; ++i) {
        // Age counts the steps behind the leading spoke; adding kSpokes keeps the remainder
        // non-negative. With step_ 0, spoke 3 has age (0 - 3 + 8) % 8 = 5 and alpha 1 - 0.8 * 5 /
        // 7, about 0.43.
        const int age = (step_ - i + kSpokes) % kSpokes;
        color.setAlphaF(static_cast<float>(1.0 - 0.8 * age / (kSpokes - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / kSpokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.restore();
    }
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_.start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

} // namespace vesk
