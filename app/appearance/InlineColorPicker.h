#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "app/appearance/Binding.h"
#include "theme/ThemeColor.h"

class QLineEdit;
class QPainter;

namespace vesk {

// A colour sample: a rounded rectangle (radius 5) filled with the colour, with a 1-point border inside its edge in
// the text colour at `borderOpacity`.
void paintColorSwatch(
    QPainter& painter, const QRectF& rect, const ThemeColor& color, const QColor& text, qreal borderOpacity);

// A control a screen reader adjusts in steps (increase and decrease), with its value as text.
class AdjustableControl : public QWidget {
public:
    // Named for a screen reader, reachable by Tab.
    AdjustableControl(const QString& accessibleName, QWidget* parent);

    virtual QString valueText() const = 0;
    virtual void increment() = 0;
    virtual void decrement() = 0;

protected:
    // Up and Right increment, Down and Left decrement.
    void keyPressEvent(QKeyEvent* event) override;
};

// The hue track with its thumb. Drags and clicks set the hue from the pointer's place (at most 0.999); the
// screen-reader steps go round in tenths of 36.
class HueBar final : public AdjustableControl {
    Q_OBJECT

public:
    HueBar(double& hue, std::function<void()> changed, QWidget* parent = nullptr);

    // The track's place inside the widget: the thumb overhangs it.
    QRectF track() const;

    QString valueText() const override;
    void increment() override;
    void decrement() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setFrom(double x);

    double& hue_;
    std::function<void()> changed_;
};

// Saturation across, brightness up, over the picker's hue. Drags and clicks set both from the pointer's place,
// pinned at the edges; a screen reader steps the brightness by 0.05.
class SaturationBrightnessField final : public AdjustableControl {
    Q_OBJECT

public:
    SaturationBrightnessField(const double& hue, double& saturation, double& brightness, std::function<void()> changed,
        QWidget* parent = nullptr);

    QRectF area() const;

    QString valueText() const override;
    void increment() override;
    void decrement() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setFrom(QPointF at);

    const double& hue_;
    double& saturation_;
    double& brightness_;
    std::function<void()> changed_;
};

// Edits one bound colour with a saturation-brightness field, a hue bar and a hexadecimal field. It keeps its own
// hue, saturation and brightness beside the colour, so a hue survives greys and black; the bound colour is the
// only thing it writes. The owner calls refresh() when the colour may have changed elsewhere.
class InlineColorPicker final : public QWidget {
    Q_OBJECT

public:
    explicit InlineColorPicker(ColorBinding color, QWidget* parent = nullptr);

    // Reloads the state when the bound colour is no longer the one last seen.
    void refresh();

    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }
    QString hexText() const;

    HueBar& hueBar() const { return *hueBar_; }
    SaturationBrightnessField& field() const { return *field_; }
    QLineEdit& hexField() const { return *hexField_; }

    // The displayed whole number of `value` × `scale` (degrees, percent): a value a rounding error short of a
    // whole number shows that number.
    static int shownWhole(double value, double scale);

private:
    ThemeColor rgbFromHSB() const;
    void syncFromColor();
    void commitHSB();
    void applyHexText();
    void colorChanged(const ThemeColor& to);
    void setHexText(const QString& text);

    ColorBinding color_;
    ThemeColor seen_; // the bound colour as last read
    double hue_ = 0;
    double saturation_ = 0;
    double brightness_ = 0;
    SaturationBrightnessField* field_;
    HueBar* hueBar_;
    QWidget* preview_;
    QLineEdit* hexField_;
};

} // namespace vesk
