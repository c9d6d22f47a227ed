#pragma once

#include <optional>

#include <QWidget>

#include "app/common/Tone.h"
#include "views/Icons.h"

namespace vesk {

// One of our icons in a tone of the current appearance, or without one in the text colour of its palette (like a
// template image), in a square of `side` pixels (centred when the widget is larger). Decoration only: screen
// readers skip it, the text beside it names what it means.
class IconView : public QWidget {
public:
    IconView(Icon icon, std::optional<Tone> tone, int side, QWidget* parent = nullptr);

    Icon icon() const { return icon_; }
    const std::optional<Tone>& tone() const { return tone_; }
    void setIcon(Icon icon);
    void setTone(std::optional<Tone> tone);
    int side() const { return side_; }
    void setSide(int side);
    // The colour it draws in now.
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    std::optional<Tone> tone_;
    int side_;
};

} // namespace vesk
