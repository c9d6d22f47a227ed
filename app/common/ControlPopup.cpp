/*
 * Shows a framed popup centred under a control and kept on that control's screen. open() fits the
 * popup first, because its position is worked out from its final size, then moves it, calls
 * placed() and shows it. Hiding it, for whatever reason, emits closed().
 */
#include "app/common/ControlPopup.h"

#include <algorithm>

#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "app/common/TextLabels.h"

namespace vesk {

namespace {

constexpr int kGap = 4; // between the control's bottom edge and the popup

} // namespace

ControlPopup::ControlPopup(QWidget& control, int width, int padding, int spacing)
    : QFrame(&control, Qt::Popup)
    , control_(control)
    , content_(new QVBoxLayout(this))
    , gap_(kGap)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    if (width == contentWidth)
        content_->setSizeConstraint(QLayout::SetFixedSize);
    else
        setFixedWidth(width);
    content_->setContentsMargins(padding, padding, padding, padding);
    content_->setSpacing(spacing);
}

void ControlPopup::fit()
{
    ensurePolished();
    if (content_->sizeConstraint() == QLayout::SetFixedSize) {
        // The layout dictates the size here, so it is brought up to date with changed rows before
        // the popup adjusts.
        content_->activate();
        adjustSize();
        return;
    }
    fixToWidth(*this, width());
}

void ControlPopup::open()
{
    fit();
    const QPoint below = control_.mapToGlobal(QPoint(control_.width() / 2, control_.height()));
    QPoint at(below.x() - width() / 2, below.y() + gap_);
    if (const QScreen* screen = control_.screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen from 0 to 1919 a popup 300 wide starts at 1620 at most. The inner max keeps
        // the bounds ordered when the popup is wider than the screen; its left edge then stays
        // visible.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    }
    move(at);
    placed();
    show();
    activateWindow();
}

void ControlPopup::mousePressEvent(QMouseEvent* event)
{
    const QPoint onControl = control_.mapFromGlobal(event->globalPosition().toPoint());
    if (!rect().contains(event->position().toPoint()) && control_.rect().contains(onControl))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

void ControlPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace vesk
