/*
 * Hosts one entry view in a frameless window and tells clicks from drags. A left press records
 * where pointer and window were; movement past the drag distance starts a move, by the window
 * system if it agrees and otherwise by this code. A release without a drag opens the URL. Own
 * drags are saved on release, system moves by a timer that moveEvent restarts.
 */
#include "widget/WidgetWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace vesk {

namespace {

// Windows there can neither place themselves nor learn where they are.
bool positionsAreKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Counted from the latest move, so a system move gives one save after it pauses instead of one per
// step.
constexpr int kSaveDelayMilliseconds = 300;

} // namespace

WidgetWindow::WidgetWindow(WidgetSize size, Opener open, std::shared_ptr<WidgetPositions> positions)
    : QWidget(nullptr, kFlags)
    , open_(std::move(open))
    , positions_(std::move(positions))
    , view_(new VeskographWidgetView(size, this))
{
    setObjectName(QString::fromLatin1(VeskographWidget::kind.data(), VeskographWidget::kind.size()));
    setWindowTitle(VeskographWidget::displayName());
    setAccessibleName(VeskographWidget::displayName());
    setAccessibleDescription(VeskographWidget::description());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedSize(widgetFrameSize(size).toSize());
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSaveDelayMilliseconds);
    connect(&saveTimer_, &QTimer::timeout, this, &WidgetWindow::savePosition);
}

void WidgetWindow::restorePosition()
{
    if (!positionsAreKnown())
        return;
    const auto saved = positions_->position(widgetSize());
    if (!saved)
        return;
    // Tests the centre of the window rather than its corner. A place on a screen that is gone is
    // skipped, while a window hanging slightly over an edge is still restored.
    if (QGuiApplication::screenAt(QRect(*saved, size()).center()) != nullptr)
        move(*saved);
}

void WidgetWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressedAt_ = event->globalPosition();
    windowAt_ = pos();
    dragging_ = false;
    // A new press ends the saving by timer that an earlier system move switched on.
    systemMove_ = false;
    event->accept();
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Also true after a handover to the window system, which clears pressedAt_.
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF moved = event->globalPosition() - *pressedAt_;
    // The distance is the sum of both axes. With a limit of 10, an offset of (4, 5) may still
    // become a click, while (6, 4) starts a drag.
    if (!dragging_ && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!dragging_) {
        dragging_ = true;
        // The window system's own move works under Wayland too; it takes over the pointer until the button is
        // released, and no release reaches us.
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            systemMove_ = true;
            pressedAt_.reset();
            return;
        }
    }
    // Uses the total offset from the press, so rounding does not add up over many events. A window
    // pressed at (100, 50) with the pointer moved by (12, -3) goes to (112, 47).
    move(windowAt_ + moved.toPoint());
    event->accept();
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressedAt_.reset();
    // A finished drag must not also count as a click. Without a drag, letting go outside the
    // window cancels the click.
    if (dragging_) {
        dragging_ = false;
        savePosition();
    } else if (rect().contains(event->position().toPoint())) {
        open_(VeskographWidget::url());
    }
    event->accept();
}

void WidgetWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (systemMove_)
        saveTimer_.start();
}

void WidgetWindow::savePosition()
{
    // Drops a pending timed save, since the current position is written now.
    saveTimer_.stop();
    if (positionsAreKnown())
        positions_->save(widgetSize(), pos());
}

} // namespace vesk
