#pragma once

#include <QPainterPath>

#include "app/common/ControlPopup.h"

namespace vesk {

// The control popup drawn as a rounded panel as wide as its content, its arrow pointing up at the anchor's bottom
// edge. It deletes itself once closed.
class Popover : public ControlPopup {
    Q_OBJECT

public:
    // Its rows `spacing` apart.
    explicit Popover(QWidget& anchor, int spacing = 0);

protected:
    void placed() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The rounded body with the arrow on top.
    QPainterPath shape() const;
    void reshape();

    int arrowX_ = 0; // the arrow's tip, in the popover's coordinates
};

} // namespace vesk
