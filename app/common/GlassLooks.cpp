#include "app/common/GlassLooks.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr qreal kQuaternaryOpacity = 0.1;
constexpr qreal kCardOpacity = 0.5;
constexpr qreal kCapsuleOpacity = 0.14;

} // namespace

GlassCard::GlassCard(qreal cornerRadius, QWidget* parent)
    : QFrame(parent)
    , radius_(cornerRadius)
{
    setFrameShape(QFrame::NoFrame);
}

QColor GlassCard::fillColor() const
{
    QColor fill = viewContext(*this).system().primary;
    fill.setAlphaF(static_cast<float>(kQuaternaryOpacity * kCardOpacity));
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

void ProminentButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        tint();
}

void ProminentButton::tint()
{
    const ViewContext context = viewContext(*this);
    const ThemeColor accent = context.appearance().accent;
    const QColor fill = toQColor(accent);
    const QColor text = accent.prefersLightText() ? QColor(Qt::white) : QColor(Qt::black);
    QPalette palette = this->palette();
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
