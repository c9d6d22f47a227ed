#pragma once

#include <QColor>
#include <QFrame>
#include <QPushButton>

class QPainter;
class QRectF;
class QToolButton;

namespace vesk {

// The looks of the screens' cards, capsules and round icon buttons: plain translucent fills and standard buttons.

// A card: its children on a rounded rectangle filled with the quaternary style (the primary colour at 0.1) at
// half opacity.
class GlassCard : public QFrame {
public:
    explicit GlassCard(qreal cornerRadius, QWidget* parent = nullptr);

    qreal cornerRadius() const { return radius_; }
    // The fill of the current appearance.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
};

// A capsule filled with the tint at 0.14.
void paintGlassCapsule(QPainter& painter, const QRectF& rect, const QColor& tint);

// A button showing only its icon, drawn without a border until the pointer is over it.
void makeCircleButton(QToolButton& button);

// The bordered prominent button: a flat fill of the theme's accent, its text white or black by contrast, its
// focus ring in the text's colour; follows the appearance.
class ProminentButton final : public QPushButton {
public:
    explicit ProminentButton(const QString& text = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void tint();
};

} // namespace vesk
