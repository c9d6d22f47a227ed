#include "views/ControlStyle.h"

#include <algorithm>
#include <array>

#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextCharFormat>
#include <QWidget>

#include "views/ViewContext.h"

namespace vesk {

namespace {

constexpr double kEdgeContrast = 3.1; // 3:1 with a little room for the rounding to eight bits
// Disabled edges and texts: well clear of the 1.5:1 below which a control fades into its surface, and of 3:1.
constexpr double kDisabledContrast = 1.8;

// Fusion draws an edge as the window colour darkened by 140 %, some of them lightened again by a few per cent; it
// darkens and lightens the HSV value.
constexpr double kFusionOutline = 100.0 / 140.0;

class ControlStyle final : public QProxyStyle {
public:
    ControlStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    { }

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        switch (element) {
        case PE_IndicatorCheckBox:
            if (drawWithEdge<QStyleOptionButton>(element, option, painter, widget, {110, 110}))
                return;
            break;
        case PE_PanelButtonCommand:
            if (drawWithEdge<QStyleOptionButton>(element, option, painter, widget, {100, 115}))
                return;
            break;
        case PE_FrameLineEdit:
            if (drawWithEdge<QStyleOptionFrame>(element, option, painter, widget, {100, 100}))
                return;
            break;
        case PE_Frame:
            if (drawWithEdge<QStyleOptionFrame>(element, option, painter, widget, {108, 108}))
                return;
            break;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override
    {
        // A spin box draws its outline itself, not through a primitive.
        if (control == CC_SpinBox) {
            if (const auto* spinBox = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
                spinBox != nullptr && hasSolidWindow(*option)) {
                QStyleOptionSpinBox copy = *spinBox;
                copy.palette = withEdge(*option, {100, 100});
                QProxyStyle::drawComplexControl(control, &copy, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_TextControl_FocusIndicatorTextCharFormat && widget != nullptr
            && widget->property(kDrawsOwnTextFocusProperty).toBool()) {
            if (auto* variant = qstyleoption_cast<QStyleHintReturnVariant*>(returnData))
                variant->variant = QTextCharFormat();
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    // The per cent by which Fusion lightens its outline for an element, enabled and disabled.
    struct Lighter {
        int enabled;
        int disabled;
    };

    static bool hasSolidWindow(const QStyleOption& option)
    {
        return option.palette.window().style() == Qt::SolidPattern;
    }

    // The option's palette with a stand-in window colour from which Fusion's outline comes out as controlEdge(), or
    // as disabledControlEdge() for a disabled control.
    static QPalette withEdge(const QStyleOption& option, Lighter lighter)
    {
        const bool enabled = option.state & State_Enabled;
        const QColor edge = (enabled ? controlEdge(option.palette) : disabledControlEdge(option.palette)).toHsv();
        const double shade = kFusionOutline * (enabled ? lighter.enabled : lighter.disabled) / 100.0;
        const double value = std::min(1.0, edge.valueF() / shade);
        const QColor window = QColor::fromHsvF(edge.hsvHueF(), edge.hsvSaturationF(), static_cast<float>(value));
        QPalette palette = option.palette;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Window, window);
        return palette;
    }

    template <typename Option>
    bool drawWithEdge(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget,
        Lighter lighter) const
    {
        if (!hasSolidWindow(*option))
            return false;
        Option copy;
        if (const auto* typed = qstyleoption_cast<const Option*>(option))
            copy = *typed;
        else if (option->type == QStyleOption::SO_Default)
            copy.QStyleOption::operator=(*option);
        else
            return false;
        copy.palette = withEdge(*option, lighter);
        QProxyStyle::drawPrimitive(element, &copy, painter, widget);
        return true;
    }
};

// Fusion's outline of a window colour (before any lightening), moved as little as needed to reach `ratio` with a
// card on that window. The card is the surface an edge stands out from the least: lighter than the window in dark,
// darker in light, and the edge moves away from both.
QColor edgeOnCard(const QPalette& palette, double ratio)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const SystemColors& system = SystemColors::of(paletteIsDark(palette));
    QColor fusion = window.toHsv();
    fusion = QColor::fromHsvF(
        fusion.hsvHueF(), fusion.hsvSaturationF(), static_cast<float>(fusion.valueF() * kFusionOutline));
    return toQColor(toThemeColor(fusion).readable(cardSurface(window, system), ratio)).toRgb();
}

// The two ends of the gradient Fusion fills a button's face with when it is neither hovered nor pressed: its
// button colour lightened by more the darker it is, a quarter less saturated, then darkened and shaded.
std::array<QColor, 2> fusionButtonFace(const QColor& button)
{
    QColor face = button.lighter(100 + std::max(1, (180 - qGray(button.rgb())) / 6));
    face.setHsv(face.hue(), static_cast<int>(face.saturation() * 0.75), face.value());
    face = face.darker(104);
    return {face.lighter(124), face.lighter(102)};
}

} // namespace

QStyle* makeControlStyle()
{
    return new ControlStyle;
}

QColor controlEdge(const QPalette& palette)
{
    return edgeOnCard(palette, kEdgeContrast);
}

QColor disabledControlEdge(const QPalette& palette)
{
    return edgeOnCard(palette, kDisabledContrast);
}

QColor disabledControlText(const QColor& text, const QColor& window, const QColor& button)
{
    const QColor card = toQColor(cardSurface(window, SystemColors::of(toThemeColor(window).prefersLightText())));
    const auto [top, bottom] = fusionButtonFace(button);
    // Every surface is of one appearance, so each step moves the same way and keeps what the others reached.
    ThemeColor shown = toThemeColor(text);
    for (const QColor& surface : {window, card, top, bottom})
        shown = shown.readable(toThemeColor(surface), kDisabledContrast);
    return toQColor(shown);
}

} // namespace vesk
