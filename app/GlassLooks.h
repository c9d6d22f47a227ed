#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;
class QPalette;
class QToolButton;

namespace vesk {

// The plain looks of cards, capsules and circular icon buttons: translucent fills over the window and a
// borderless button, drawn from the widget's own palette.

// The quaternary fill of a palette: its text colour at the opacity of a quaternary label.
QColor quaternaryFill(const QPalette& palette);

// A card: a rounded rectangle of the radius filled with the quaternary fill at opacity 0.5.
void paintCard(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QPalette& palette);
// A capsule (fully rounded ends) filled with the tint at opacity 0.14.
void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& tint);

// A container whose background is a card.
class CardFrame : public QWidget {
public:
    explicit CardFrame(qreal cornerRadius, QWidget* parent = nullptr);
    qreal cornerRadius() const { return cornerRadius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
};

// A container whose background is a tinted capsule.
class CapsuleFrame : public QWidget {
public:
    explicit CapsuleFrame(const QColor& tint, QWidget* parent = nullptr);
    void setTint(const QColor& tint);
    const QColor& tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
};

// An icon button without a bezel: only its image, raised while hovered or focused.
void makeCircleButton(QToolButton& button);

} // namespace vesk
