#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPoint>
#include <QPointF>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "settings/WidgetSize.h"
#include "widget/VeskographWidget.h"
#include "widget/WidgetPositions.h"

namespace vesk {

// One desktop window showing the widget in one size: frameless, out of the taskbar, below other windows where
// the window system lets a program ask for that (X11; on Wayland the compositor places it). A click opens the
// application; a drag moves the window, and where it is left is kept for the next start.
class WidgetWindow final : public QWidget {
public:
    // Hands a URL to the desktop; QDesktopServices in the program.
    using Opener = std::function<void(const QUrl&)>;

    static constexpr Qt::WindowFlags kFlags
        = Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnBottomHint;

    WidgetWindow(WidgetSize size, Opener open, std::shared_ptr<WidgetPositions> positions);

    WidgetSize widgetSize() const { return view_->widgetSize(); }
    VeskographWidgetView& view() { return *view_; }
    const VeskographWidgetView& view() const { return *view_; }

    // Moves the window to where it was left, when that place still lies on a screen; otherwise the window
    // system places it.
    void restorePosition();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void savePosition();

    Opener open_;
    std::shared_ptr<WidgetPositions> positions_;
    VeskographWidgetView* view_;
    // The press that may become a click or a drag: where the pointer and the window were.
    std::optional<QPointF> pressedAt_;
    QPoint windowAt_;
    bool dragging_ = false; // moving the window ourselves
    bool systemMove_ = false; // the window system moves it; its moves are saved once they stop
    QTimer saveTimer_;
};

} // namespace vesk
