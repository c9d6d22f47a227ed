/*
 * Draws a small capsule that names the kind of an access token. The kind is fixed at construction
 * and decides both the text and the colour, while the size follows from the text.
 */
#include "app/dashboard/TokenKindChip.h"

#include <QCoreApplication>
#include <QPainter>

#include "app/common/GlassLooks.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kPaddingX = 6;
constexpr int kPaddingY = 1;

QFont chipFont()
{
    return viewFont(TextStyle::caption2, QFont::DemiBold);
}

} // namespace

TokenKindChip::TokenKindChip(AccessToken::Kind kind, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

// Anything other than classic is labelled as fine-grained. The context is named explicitly because
// the class has no Q_OBJECT, so tr() would look the text up under QWidget.
QString TokenKindChip::text() const
{
    return kind_ == AccessToken::Kind::classic ? QCoreApplication::translate("vesk::TokenKindChip", "Classic")
                                               : QCoreApplication::translate("vesk::TokenKindChip", "Fine-grained");
}

// Worked out on each call from the widget's current context instead of being stored at
// construction.
QColor TokenKindChip::color() const
{
    return toneColor(kind_ == AccessToken::Kind::classic ? Tone::orange : Tone::secondary, viewContext(*this));
}

QSize TokenKindChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    // The padding counts on both sides: a text of 60 by 12 gives a chip of 72 by 14.
    return {metrics.horizontalAdvance(text()) + 2 * kPaddingX, metrics.height() + 2 * kPaddingY};
}

void TokenKindChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor chip = color();
    paintGlassCapsule(painter, QRectF(rect()), chip);
    painter.setFont(chipFont());
    painter.setPen(chip);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace vesk
