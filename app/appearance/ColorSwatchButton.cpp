/*
 * Lays out a titled row whose swatch toggles a popover holding a colour picker, with row, swatch
 * and picker all working on one bound colour. A click runs setPresented, which builds a new
 * popover for each opening, and a write in the picker goes through the binding and then refresh,
 * which repaints the swatch and updates the picker too. popover_ and picker_ are set and cleared
 * together, so a non-null popover_ is the open state.
 */
#include "app/appearance/ColorSwatchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/appearance/InlineColorPicker.h"
#include "app/appearance/Popover.h"
#include "app/common/ChildSignals.h"
#include "app/common/TextEditing.h"

namespace vesk {

ColorSwatch::ColorSwatch(ColorBinding color, QWidget* parent)
    : QAbstractButton(parent)
    , color_(std::move(color))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintColorSwatch(painter, QRectF(rect()), color_.get(), palette().windowText().color(), 0.25);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().highlight().color(), 2));
        // The 2-pixel pen straddles its path, so insetting by 1 keeps the whole stroke inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

ColorSwatchButton::ColorSwatchButton(const QString& title, ColorBinding color, QWidget* parent)
    : QWidget(parent)
    , titleText_(title)
    , color_(std::move(color))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(title);
    title_->setTextFormat(Qt::PlainText);
    row->addWidget(title_);
    row->addStretch(1);
    swatch_ = new ColorSwatch(color_);
    title_->setBuddy(swatch_);
    row->addWidget(swatch_);
    connect(swatch_, &QAbstractButton::clicked, this, [this] {
        endTextEditing();
        setPresented(!isPresented());
    });
    refresh();
}

// The popover is the swatch's child: it goes after the members its slots read.
ColorSwatchButton::~ColorSwatchButton()
{
    // ~QWidget deletes the children before ~QObject drops the connections, so a popover's
    // destroyed signal could still run forget after popover_ and picker_ have ended.
    detachChildSignals(*this);
}

void ColorSwatchButton::refresh()
{
    const QString hex = QString::fromStdString(color_.get().hexString());
    swatch_->setToolTip(tr("Change %1, %2").arg(titleText_.toLower(), hex));
    swatch_->setAccessibleName(QStringLiteral("%1, %2").arg(titleText_, hex));
    swatch_->update();
    if (picker_ != nullptr)
        picker_->refresh();
}

void ColorSwatchButton::setPresented(bool presented)
{
    if (presented == isPresented())
        return;
    if (!presented) {
        popover_->close();
        return;
    }
    auto* popover = new Popover(*swatch_);
    // Each write shows the new colour on the swatch as well.
    picker_ = new InlineColorPicker({color_.get, [this](const ThemeColor& c) {
                                         color_.set(c);
                                         refresh();
                                     }});
    popover->content().addWidget(picker_);
    // Runs on both closed and destroyed, so a popover deleted without closing is forgotten too.
    // The pointer check keeps a late signal from an old popover from clearing a newer one.
    const auto forget = [this, popover] {
        if (popover_ == popover) {
            popover_ = nullptr;
            picker_ = nullptr;
        }
    };
    connect(popover, &Popover::closed, this, forget);
    connect(popover, &QObject::destroyed, this, forget);
    popover_ = popover;
    popover->open();
    picker_->field().setFocus();
}

} // namespace vesk
