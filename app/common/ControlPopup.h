#pragma once

#include <QFrame>

class QVBoxLayout;

namespace vesk {

// The popup a control opens below itself, centred on it: a click outside or Escape closes it. A press on the
// control itself only closes it (the press is not handed on), so the control's action cannot open it again.
class ControlPopup : public QFrame {
    Q_OBJECT

public:
    // Width 0: as wide as its content (which then fixes its size).
    static constexpr int contentWidth = 0;

    // A popup of the given width (its padding included) with `padding` on every side and `spacing` between rows.
    ControlPopup(QWidget& control, int width, int padding, int spacing);

    QVBoxLayout& content() const { return *content_; }
    // Shows it below the control, kept on the control's screen.
    void open();
    // As tall as its content at its width, after the content changed.
    void fit();

signals:
    void closed();

protected:
    QWidget& control() const { return control_; }
    // The room between the control's bottom edge and the popup.
    void setGap(int gap) { gap_ = gap; }
    // Placed, not yet shown.
    virtual void placed() { }

    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget& control_;
    QVBoxLayout* content_;
    int gap_;
};

} // namespace vesk
