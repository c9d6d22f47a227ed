#pragma once

#include <QList>
#include <QToolButton>

class QAbstractButton;
class QPainter;

namespace vesk {

// The one look of every segmented picker: its segments side by side on a rounded track with thin separators, the
// chosen one filled with the accent (the palette's highlight) and labelled in black or white by contrast. A
// focus ring shows where the keyboard is, in the label's colour on the filled segment.
class CapsuleSegment : public QToolButton {
public:
    explicit CapsuleSegment(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool keyboardFocus_ = false;
};

// The track behind the segments, drawn by the picker that holds them: `chosen` is the filled one (-1: none).
void paintCapsuleTrack(QPainter& painter, const QWidget& picker, const QList<QAbstractButton*>& segments, int chosen);

// The label colour on a fill: white or black, whichever reads better.
QColor labelColorOn(const QColor& fill);

} // namespace vesk
