#pragma once

#include <QFrame>
#include <QPainterPath>

namespace vesk {

// A popup attached below its anchor, with its arrow pointing up at the anchor's bottom edge. Escape or a press
// elsewhere closes it; a press on the anchor closes it without reaching the anchor, so the anchor's click does not
// open it again. It deletes itself once closed.
class Popover : public QFrame {
    Q_OBJECT

public:
    explicit Popover(QWidget& anchor);

    // Places it under the anchor and shows it.
    void present();

signals:
    // Closed in any way.
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The rounded body with the arrow on top.
    QPainterPath shape() const;
    void reshape();

    QWidget& anchor_;
    int arrowX_ = 0; // the arrow's tip, in the popover's coordinates
};

} // namespace vesk
