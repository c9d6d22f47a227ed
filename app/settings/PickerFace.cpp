#include "app/settings/PickerFace.h"

#include <QEvent>

#include "views/Icons.h"

namespace vesk {

namespace {

constexpr int kChevronSide = 10;

} // namespace

PickerFace::PickerFace(QWidget* parent)
    : QPushButton(parent)
{
    // The icon after the text, as the chevron of a pop-up control sits.
    setLayoutDirection(Qt::RightToLeft);
    setIconSize({kChevronSide, kChevronSide});
    drawChevron();
}

void PickerFace::setSummary(const QString& summary)
{
    summary_ = summary;
    // A button reads "&" as the mark of a shortcut; the data's own ampersands stay visible.
    QString shown = summary;
    setText(shown.replace(QLatin1Char('&'), QLatin1String("&&")));
}

void PickerFace::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        drawChevron();
}

void PickerFace::drawChevron()
{
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    setIcon(QIcon(iconPixmap(Icon::chevronUpDown, kChevronSide, devicePixelRatioF(), color)));
}

} // namespace vesk
