#pragma once

#include <QPushButton>

#include "app/common/Tone.h"
#include "views/Icons.h"

namespace vesk {

// A push button with its title and one of our icons before it, drawn in a tone of the current appearance and
// again whenever the appearance changes.
class IconPushButton final : public QPushButton {
public:
    IconPushButton(const QString& title, Icon icon, Tone tone = Tone::primary, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void draw();

    Icon icon_;
    Tone tone_;
};

} // namespace vesk
