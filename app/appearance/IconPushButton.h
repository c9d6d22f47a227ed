#pragma once

#include <optional>

#include <QPushButton>

#include "app/common/Tone.h"
#include "views/Icons.h"

namespace vesk {

// A push button with its title and one of our icons before it, drawn in a tone of the current appearance and
// again whenever the appearance changes.
class IconPushButton final : public QPushButton {
public:
    IconPushButton(const QString& title, Icon icon, Tone tone = Tone::primary, QWidget* parent = nullptr);

    Tone tone() const { return tone_; }

protected:
    bool event(QEvent* event) override;

private:
    void draw();

    // What the current icon was drawn with: look changes that keep these draw nothing.
    struct Drawn {
        QColor color;
        QColor disabled;
        qreal ratio;
        bool operator==(const Drawn&) const = default;
    };

    Icon icon_;
    Tone tone_;
    std::optional<Drawn> drawn_;
};

} // namespace vesk
