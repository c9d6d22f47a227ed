#pragma once

#include <QTimer>
#include <QWidget>

namespace vesk {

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
