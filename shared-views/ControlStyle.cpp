#include "views/ControlStyle.h"

#include <algorithm>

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
            if (drawWithEdge<QStyleOptionButton>(element, option, painter, widget, 110))
                return;
            break;
        case PE_PanelButtonCommand:
            if (drawWithEdge<QStyleOptionButton>(element, option, painter, widget, 100))
                return;
            break;
        case PE_FrameLineEdit:
            if (drawWithEdge<QStyleOptionFrame>(element, option, painter, widget, 100))
                return;
            break;
        case PE_Frame:
            if (drawWithEdge<QStyleOptionFrame>(element, option, painter, widget, 108))
                return;
            break;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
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
    // Fusion draws the element with a stand-in window colour from which its edge comes out as controlEdge().
    // `lighter`: the per cent by which Fusion lightens its outline for this element.
    template <typename Option>
    bool drawWithEdge(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget,
        int lighter) const
    {
        if (!(option->state & State_Enabled) || option->palette.window().style() != Qt::SolidPattern)
            return false;
        Option copy;
        if (const auto* typed = qstyleoption_cast<const Option*>(option))
            copy = *typed;
        else if (option->type == QStyleOption::SO_Default)
            copy.QStyleOption::operator=(*option);
        else
            return false;
        const QColor edge = controlEdge(option->palette).toHsv();
        const double value = std::min(1.0, edge.valueF() / (kFusionOutline * lighter / 100.0));
        const QColor window = QColor::fromHsvF(edge.hsvHueF(), edge.hsvSaturationF(), static_cast<float>(value));
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            copy.palette.setColor(group, QPalette::Window, window);
        QProxyStyle::drawPrimitive(element, &copy, painter, widget);
        return true;
    }
};

} // namespace

QStyle* makeControlStyle()
{
    return new ControlStyle;
}

QColor controlEdge(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const SystemColors& system = SystemColors::of(paletteIsDark(palette));
    QColor fusion = window.toHsv();
    fusion = QColor::fromHsvF(
        fusion.hsvHueF(), fusion.hsvSaturationF(), static_cast<float>(fusion.valueF() * kFusionOutline));
    // The card is the surface an edge stands out from the least: lighter than the window in dark, darker in
    // light, and the edge moves away from both.
    const ThemeColor edge = toThemeColor(fusion).readable(cardSurface(window, system), kEdgeContrast);
    return toQColor(edge).toRgb();
}

} // namespace vesk
