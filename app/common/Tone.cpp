#include "app/common/Tone.h"

#include <QEvent>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr const char* kToneProperty = "veskTone";

void applyTone(QWidget& widget)
{
    const std::optional<Tone> tone = toneOf(widget);
    if (!tone)
        return;
    const QColor color = toneColor(*tone, viewContext(widget));
    QPalette palette = widget.palette();
    bool changed = false;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            if (palette.color(group, role) != color) {
                palette.setColor(group, role, color);
                changed = true;
            }
        }
    }
    // Setting the palette sends another palette change, which then finds nothing to do.
    if (changed)
        widget.setPalette(palette);
}

// One filter for every toned widget: a palette change (light or dark, or the theme's tint), a new parent, the first
// polish or a new theme re-tones it.
class ToneFilter final : public QObject {
public:
    static ToneFilter& instance()
    {
        static ToneFilter filter;
        return filter;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (changesLook(*event))
            applyTone(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

QColor toneColor(Tone tone, const ViewContext& context)
{
    constexpr double kAccentTextContrast = 4.6; // 4.5:1 with a little room for the rounding to eight bits
    switch (tone) {
    case Tone::primary:
        return context.system().primary;
    case Tone::secondary:
        return context.system().secondary;
    case Tone::tertiary:
        return context.system().tertiary;
    case Tone::orange:
        return context.system().orange;
    case Tone::warning:
        return toQColor(context.appearance().warning);
    case Tone::accentText: {
        // The theme's accent text reads on its background; the cards are a shade away from it, so it is made
        // readable on a card as well.
        const VeskTheme::Appearance& appearance = context.appearance();
        return toQColor(appearance.accentText.readable(
            cardSurface(toQColor(appearance.background), context.system()), kAccentTextContrast));
    }
    case Tone::destructive:
        // Red that keeps 4.5:1 on the light and the dark button face.
        return context.dark ? QColor(0xFF, 0x69, 0x61) : QColor(0xC4, 0x00, 0x12);
    }
    return context.system().primary;
}

void setTone(QWidget& widget, Tone tone)
{
    const bool first = !widget.property(kToneProperty).isValid();
    widget.setProperty(kToneProperty, static_cast<int>(tone));
    if (first)
        widget.installEventFilter(&ToneFilter::instance());
    applyTone(widget);
}

void clearTone(QWidget& widget)
{
    if (!widget.property(kToneProperty).isValid())
        return;
    widget.setProperty(kToneProperty, QVariant());
    widget.removeEventFilter(&ToneFilter::instance());
    widget.setPalette(QPalette()); // nothing of its own: everything inherited again
}

std::optional<Tone> toneOf(const QWidget& widget)
{
    const QVariant tone = widget.property(kToneProperty);
    return tone.isValid() ? std::optional(static_cast<Tone>(tone.toInt())) : std::nullopt;
}

} // namespace vesk
