#pragma once

#include <QWidget>

#include "app/Tone.h"
#include "views/Icons.h"

namespace vesk {

// One of our icons in a tone of the current appearance, in a square of `side` pixels (centred when the widget is
// larger). Decoration only: screen readers skip it, the text beside it names what it means.
class IconView final : public QWidget {
public:
    IconView(Icon icon, Tone tone, int side, QWidget* parent = nullptr);

    Icon icon() const { return icon_; }
    Tone tone() const { return tone_; }
    void setIcon(Icon icon);
    void setTone(Tone tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    Tone tone_;
    int side_;
};

} // namespace vesk
