/*
 * Paints translucent cards and capsules as antialiased rounded fills, and a push button in the
 * theme's accent. GlassCard looks its colour up in the view context at each paint and stores only
 * its radius. ProminentButton splits its colours: paintEvent() takes the fill straight from the
 * appearance but the label from the palette, which tint() keeps in step from the constructor and
 * from event().
 */
#include "app/common/GlassLooks.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>

#include "views/Shapes.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr qreal kCapsuleOpacity = 0.14;
constexpr qreal kProminentRadius = 5;

} // namespace

GlassCard::GlassCard(qreal cornerRadius, QWidget* parent)
    : QFrame(parent)
    , radius_(cornerRadius)
{
    setFrameShape(QFrame::NoFrame);
}

// setAlphaF() replaces the alpha of the primary colour; it does not multiply the two.
QColor GlassCard::fillColor() const
{
    QColor fill = viewContext(*this).system().primary;
    fill.setAlphaF(static_cast<float>(kCardFillOpacity));
    return fill;
}

void GlassCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

// The radius is half the height, so a rectangle 20 high gets ends of radius 10. The painter
// belongs to the caller, so its render hints are saved and restored around the fill.
void paintGlassCapsule(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    QColor fill = tint;
    fill.setAlphaF(static_cast<float>(kCapsuleOpacity));
    const qreal radius = rect.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule, fill);
    painter.restore();
}

void makeCircleButton(QToolButton& button)
{
    button.setAutoRaise(true);
    button.setToolButtonStyle(Qt::ToolButtonIconOnly);
}

ProminentButton::ProminentButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    tint();
}

void ProminentButton::paintEvent(QPaintEvent*)
{
    // A flat fill of the theme's accent, the same colour as a chosen segment, not the style's gradient.
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QStyleOptionButton option;
    initStyleOption(&option);
    QColor fill = toQColor(viewContext(*this).appearance().accent);
    // Pressed wins over hovered, since the pointer is normally over the button in both cases.
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse())
        fill = fill.lighter(108);
    // Read from the Active group because tint() sets only Active and Inactive; the disabled look
    // is made below by lowering the alpha.
    QColor label = palette().color(QPalette::Active, QPalette::ButtonText);
    if (!isEnabled()) {
        fill.setAlphaF(0.45F);
        label.setAlphaF(0.6F);
    }
    // One pixel is left free on each side: a 100 by 30 button gets a 98 by 28 fill. The ring sits
    // two pixels further in, with radius 5 - 2 = 3 to follow the corner.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, kProminentRadius, kProminentRadius);
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange))
        paintFocusRing(painter, frame.adjusted(2, 2, -2, -2), kProminentRadius - 2, label);
    option.palette.setColor(QPalette::ButtonText, label);
    option.state &= ~QStyle::State_HasFocus; // the ring above is the focus
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

bool ProminentButton::event(QEvent* event)
{
    const bool handled = QPushButton::event(event);
    // Checked after the base class has handled the event, so that tint() sees the updated state.
    if (changesLook(*event))
        tint();
    return handled;
}

void ProminentButton::tint()
{
    const ViewContext context = viewContext(*this);
    const ThemeColor accent = context.appearance().accent;
    const QColor fill = toQColor(accent);
    const QColor text = accent.prefersLightText() ? QColor(Qt::white) : QColor(Qt::black);
    QPalette palette = this->palette();
    // setPalette() sends this widget a palette change, which arrives in event() again; returning
    // on unchanged colours keeps that from going round.
    if (palette.color(QPalette::Active, QPalette::Button) == fill
        && palette.color(QPalette::Active, QPalette::ButtonText) == text)
        return;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, fill);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    setPalette(palette);
}

} // namespace vesk
