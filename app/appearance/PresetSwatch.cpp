/*
 * Paints one clickable theme sample and describes it in words. PresetSwatchData decides which
 * palettes become bars and what the tooltip and accessible name say; the widget keeps one copy of
 * it, and display carries that copy into the checked state, the texts and a repaint. A click goes
 * to the action given at construction, and the sample looks different only once new data is set.
 */
#include "app/appearance/PresetSwatch.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "app/common/TextLabels.h"
#include "views/Icons.h"
#include "views/Shapes.h"
#include "views/TextStyle.h"
#include "views/ViewContext.h"

namespace vesk {

namespace {

constexpr qreal kRadius = 6;
constexpr int kNameGap = 3;
constexpr int kCheckInset = 3;

QFont nameFont(bool selected)
{
    return viewFont(TextStyle::caption, selected ? QFont::DemiBold : QFont::Normal);
}

QLinearGradient barGradient(const ColorTheme::Palette& palette, const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    const auto& colors = palette.gradient;
    // A single colour is set on its own because the position formula below would divide by zero.
    // With three colours the stops fall at 0, 0.5 and 1.
    if (colors.size() == 1)
        gradient.setColorAt(0, toQColor(colors.front()));
    for (std::size_t i = 0; colors.size() > 1 && i < colors.size(); ++i)
        gradient.setColorAt(static_cast<qreal>(i) / static_cast<qreal>(colors.size() - 1), toQColor(colors[i]));
    return gradient;
}

} // namespace

std::vector<ColorTheme::Palette> PresetSwatchData::bars() const
{
    // A theme without a dark palette falls through to a single bar, even when both appearances are
    // asked for.
    if (showsBothAppearances && theme.dark)
        return {theme.light, *theme.dark};
    return {theme.palette(isDark)};
}

QString PresetSwatchData::toolTip() const
{
    // Tested first, so a colorblind-safe theme drawn with two bars does not have them explained in
    // its tooltip.
    if (isColorblindSafe)
        return name + QStringLiteral(", colorblind-safe");
    if (bars().size() == 2)
        return name + QStringLiteral(": light colors above, dark below");
    return name;
}

QString PresetSwatchData::accessibleName() const
{
    return isColorblindSafe ? name + QStringLiteral(", colorblind-safe") : name;
}

PresetSwatch::PresetSwatch(PresetSwatchData data, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    display(std::move(data));
    // An empty action is allowed: the click then does nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void PresetSwatch::setData(PresetSwatchData data)
{
    // Equal data is dropped here, so refreshing a whole grid repaints only the swatches that
    // changed.
    if (data != data_)
        display(std::move(data));
}

void PresetSwatch::display(PresetSwatchData data)
{
    data_ = std::move(data);
    setChecked(data_.isSelected);
    // A name from data is shown as it stands, never as rich text.
    setToolTip(plainToolTip(data_.toolTip()));
    setAccessibleName(data_.accessibleName());
    update();
}

int PresetSwatch::swatchHeight()
{
    // Measured with the heavier font of a selected name, whatever the selection, so that selecting
    // a swatch does not change the height of its row.
    return kBarHeight + kSpacing + QFontMetrics(nameFont(true)).height();
}

QSize PresetSwatch::sizeHint() const
{
    return {100, swatchHeight()};
}

QSize PresetSwatch::minimumSizeHint() const
{
    return {40, sizeHint().height()};
}

void PresetSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken from the widget's palette, for the border, name and icons; data_.isDark only chooses
    // the palette of a single bar.
    const bool dark = paletteIsDark(palette());
    const SystemColors& system = SystemColors::of(dark);

    const QRectF bar(0, 0, width(), kBarHeight);
    const QPainterPath shape = roundedRect(bar, kRadius);
    // The clip rounds the ends of the bars and must be undone before the border, the name and the
    // focus ring are drawn.
    painter.save();
    painter.setClipPath(shape);
    const auto bars = data_.bars();
    // Two bars share the 24 pixels, 12 each.
    const qreal each = bar.height() / static_cast<qreal>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const QRectF part(bar.left(), bar.top() + each * static_cast<qreal>(i), bar.width(), each);
        painter.fillRect(part, barGradient(bars[i], part));
    }
    painter.restore();

    QColor border = system.primary;
    if (!data_.isSelected)
        border.setAlphaF(0.15F);
    strokeInside(painter, bar, kRadius, QPen(border, data_.isSelected ? 2 : 1));

    const QFont font = nameFont(data_.isSelected);
    if (data_.isSelected) {
        const int side = QFontMetrics(font).height();
        const QRectF mark(bar.right() - kCheckInset - side, bar.top() + kCheckInset, side, side);
        // A white check on a black disc: the disc first, the check showing through it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(mark.adjusted(2, 2, -2, -2));
        paintIcon(painter, mark, Icon::checkCircleFill, Qt::black);
    }

    const QFontMetrics metrics(font);
    const QRectF row(0, kBarHeight + kSpacing, width(), metrics.height());
    const int eyeSide = data_.isColorblindSafe ? metrics.height() : 0;
    // The eye's room is set aside before the name is elided, so a long name cannot push it out. At
    // width 100 and a text height of 14 the name gets 100 - 17 = 83 pixels.
    const qreal nameWidth = row.width() - (eyeSide > 0 ? eyeSide + kNameGap : 0);
    const QString shown = metrics.elidedText(data_.name, Qt::ElideRight, static_cast<int>(nameWidth));
    painter.setFont(font);
    painter.setPen(system.primary);
    painter.drawText(QRectF(row.left(), row.top(), nameWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (eyeSide > 0) {
        // Placed after the text as drawn, so the eye follows a short name closely instead of
        // standing at the right edge.
        const qreal x = row.left() + metrics.horizontalAdvance(shown) + kNameGap;
        paintIcon(painter, QRectF(x, row.top(), eyeSide, eyeSide), Icon::eye, system.secondary);
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        strokeInside(painter, bar.adjusted(-1, -1, 1, 1), kRadius + 1, QPen(ring, 2));
    }
}

} // namespace vesk
