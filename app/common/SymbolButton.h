#pragma once

#include <optional>

#include <QToolButton>

#include "app/common/Tone.h"
#include "views/Icons.h"

namespace vesk {

// A tool button showing one of our icons (and its text, when it has one) in a tone of the current appearance; the
// icon is drawn again whenever the appearance changes.
class SymbolButton : public QToolButton {
public:
    SymbolButton(Icon icon, Tone tone, int side, QWidget* parent = nullptr);

    Icon symbol() const { return icon_; }
    Tone tone() const { return tone_; }
    void setSymbol(Icon icon);

protected:
    bool event(QEvent* event) override;

private:
    void draw();

    // What the current pixmaps were drawn with: palette and parent changes that keep these draw nothing.
    struct Drawn {
        Icon icon;
        QColor color;
        QColor disabled;
        bool operator==(const Drawn&) const = default;
    };

    Icon icon_;
    Tone tone_;
    int side_;
    std::optional<Drawn> drawn_;
};

} // namespace vesk
