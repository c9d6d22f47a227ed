#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QTimer>
#include <QWidget>

class QPainter;

namespace vesk {

// How many steps the ring turns through, one every 100 ms.
inline constexpr int kBusySpinnerSteps = 8;

// The ring of spokes at a step (any number; it wraps), fitted into the square: the leading spoke in `color`, the
// ones behind it fading.
void paintBusySpinner(QPainter& painter, const QRectF& square, int step, const QColor& color);
// The same as a picture, for a button's icon.
QPixmap busySpinnerPixmap(int step, int side, qreal devicePixelRatio, const QColor& color);

// A small turning ring that says work is going on; it cannot be clicked. Turns only while shown.
class BusySpinner final : public QWidget {
public:
    explicit BusySpinner(int side, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int side_;
    int step_ = 0;
    QTimer timer_;
};

} // namespace vesk
