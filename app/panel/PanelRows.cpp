/*
 * Provides the rows of the panel: a line with icon, title and value, a clickable form of it, and a
 * caption over a strip of seven days. The plain row does the layout and styling; the button holds
 * one as a child, forwards its size questions to it and paints only the highlight behind it.
 * Content and look are set separately, so a change of density or palette can be applied without
 * new texts.
 */
#include "app/panel/PanelRows.h"

#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "views/Shapes.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

namespace vesk {

namespace {

constexpr int kRowSideInset = 10;
constexpr int kIconFrameWidth = 18;
constexpr int kRowIconSide = 13;
constexpr int kValueSpacing = 8; // the least room between a title and its value

} // namespace

int panelLineInset(Density density)
{
    return density == Density::compact ? 3 : 5;
}

// Spacing is zero in the layout because the gaps are added one by one. The title wraps and takes
// the spare width, while the value keeps its natural size, so a long title grows downwards instead
// of squeezing the value.
PanelRow::PanelRow(QWidget* parent)
    : QWidget(parent)
    , layout_(new QHBoxLayout(this))
    , icon_(new IconView(Icon::sync, Tone::secondary, kRowIconSide))
    , title_(new QLabel)
    , value_(new QLabel)
{
    layout_->setSpacing(0);
    const QFont font = viewFont(TextStyle::callout);
    title_->setFont(font);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    value_->setFont(font);
    value_->setTextFormat(Qt::PlainText);
    value_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The icon sits on the first line of the title, centred in its frame.
    icon_->setFixedSize(kIconFrameWidth, QFontMetrics(font).height());
    layout_->addWidget(icon_, 0, Qt::AlignTop);
    layout_->addSpacing(8);
    layout_->addWidget(title_, 1, Qt::AlignTop);
    layout_->addSpacing(kValueSpacing);
    layout_->addWidget(value_, 0, Qt::AlignTop);
    refreshLook();
}

// An absent tone means secondary. An empty value hides its label and is left out of the accessible
// name: "Synced" with "2 min" is read as "Synced, 2 min", without a value just as "Synced".
void PanelRow::setContent(Icon icon, std::optional<Tone> iconTone, const QString& title, const QString& value)
{
    icon_->setIcon(icon);
    icon_->setTone(iconTone.value_or(Tone::secondary));
    title_->setText(title);
    value_->setText(value);
    value_->setVisible(!value.isEmpty());
    setAccessibleName(value.isEmpty() ? title : title + QStringLiteral(", ") + value);
    refreshLook();
}

// The inset comes from the view context of this widget, so the result can change once the row has
// been placed under a parent.
void PanelRow::refreshLook()
{
    const int inset = panelLineInset(viewContext(*this).density);
    layout_->setContentsMargins(kRowSideInset, inset, kRowSideInset, inset);
    setTone(*value_, Tone::secondary);
    icon_->update();
}

QString PanelRow::title() const
{
    return title_->text();
}

QString PanelRow::value() const
{
    return value_->text();
}

void PanelRow::changeEvent(QEvent* event)
{
    // Tones are derived from the palette, so they are worked out again when it changes.
    if (event->type() == QEvent::PaletteChange)
        refreshLook();
    QWidget::changeEvent(event);
}

// The row is a direct child without a layout. That is why the size hints are forwarded and the
// geometry is set on resize.
PanelRowButton::PanelRowButton(QWidget* parent)
    : QAbstractButton(parent)
    , row_(new PanelRow(this))
{
    // Clicks must pass through the row to the button, which would otherwise never see them.
    row_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::StrongFocus);
    // Hover tracking repaints the button when the pointer enters or leaves, which the highlight
    // depends on.
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The title can wrap, so layouts must ask for the height at a given width; this flag and the
    // two overrides below work together.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize PanelRowButton::sizeHint() const
{
    return row_->sizeHint();
}

QSize PanelRowButton::minimumSizeHint() const
{
    return row_->minimumSizeHint();
}

bool PanelRowButton::hasHeightForWidth() const
{
    return true;
}

int PanelRowButton::heightForWidth(int width) const
{
    return row_->heightForWidth(width);
}

// Draws nothing at rest. Pressed gives a fill of 24 percent opacity, hover or focus one of 12
// percent. The row is a child and so is painted on top of it.
void PanelRowButton::paintEvent(QPaintEvent*)
{
    if (!isDown() && !underMouse() && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor highlight = viewContext(*this).system().secondary;
    highlight.setAlphaF(isDown() ? 0.24F : 0.12F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight);
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    // The faint fill alone would hardly show where the keyboard is.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        paintFocusRing(painter, QRectF(rect()), 5, palette().color(QPalette::Active, QPalette::Highlight));
}

// Nothing else positions the row, so it would keep its old size without this.
void PanelRowButton::resizeEvent(QResizeEvent* event)
{
    row_->setGeometry(rect());
    QAbstractButton::resizeEvent(event);
}

WeekRow::WeekRow(QWidget* parent)
    : QWidget(parent)
    , caption_(new QLabel(tr("Last 7 days")))
    , strip_(new WeekStripView)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    caption_->setFont(viewFont(TextStyle::caption));
    layout->addWidget(caption_);
    // The height is worked out from a strip without points and rounded up so that no fraction of a
    // pixel is cut off. It uses the same tile height and flag as the real data below; change them
    // in both places.
    strip_->setFixedHeight(static_cast<int>(std::ceil(weekStripHeight(WeekStrip {{}, {}, tileHeight, false}))));
    layout->addWidget(strip_);
    refreshLook();
}

// The points are taken by value and moved on, so a caller that passes a temporary pays for no copy
// here.
void WeekRow::setDays(std::vector<DashboardSnapshot::Point> points, const QString& unit)
{
    strip_->setData(WeekStrip {std::move(points), unit, tileHeight, false});
}

void WeekRow::refreshLook()
{
    setTone(*caption_, Tone::secondary);
}

} // namespace vesk
