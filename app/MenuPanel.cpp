/*
 * Shows a popup window beside a screen rectangle. popUp picks the screen that holds the anchor's
 * centre, lets the static placement work out the position from plain rectangles, and then shows,
 * raises and activates the window so that key presses such as Escape reach it.
 */
#include "app/MenuPanel.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace vesk {

MenuPanel::MenuPanel(AppModel& model, Updater& updater, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , model_(model)
    , updater_(updater)
{
    setAccessibleName(tr("Veskograph"));
    setAutoFillBackground(true);
    resize(320, 200);
}

void MenuPanel::popUp(const QRect& anchor)
{
    QScreen* screen = anchor.isEmpty() ? QGuiApplication::primaryScreen() : QGuiApplication::screenAt(anchor.center());
    // screenAt gives null when no screen holds the point, such as an anchor in a gap between
    // monitors.
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    setGeometry(placement(size(), anchor, available));
    show();
    raise();
    activateWindow();
}

QRect MenuPanel::placement(const QSize& size, const QRect& anchor, const QRect& available)
{
    QPoint topLeft;
    if (anchor.isEmpty()) {
        // QRect::right() is left + width - 1, hence the + 1: a panel 320 wide on an area from 0 to
        // 1919 starts at 1920 - 320 = 1600, flush with the edge.
        topLeft = QPoint(available.right() + 1 - size.width(), available.top());
    } else {
        const bool below = anchor.center().y() < available.center().y();
        topLeft = QPoint(anchor.right() + 1 - size.width(), below ? anchor.bottom() + 1 : anchor.top() - size.height());
    }
    // Inside the free area, its top-left corner first when the panel is larger than the area.
    topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() + 1 - size.width())));
    topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() + 1 - size.height())));
    return QRect(topLeft, size);
}

void MenuPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vesk
