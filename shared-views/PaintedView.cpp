#include "views/PaintedView.h"

#include <QHelpEvent>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>

namespace vesk {

PaintedWidget::PaintedWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PaintedWidget::refresh()
{
    setAccessibleName(describe(context()));
    updateGeometry();
    update();
}

QString PaintedWidget::describe(const ViewContext&) const
{
    QStringList names;
    for (const auto& item : accessibleItems())
        names << item.name;
    return names.join(QLatin1Char('\n'));
}

void PaintedWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintContent(painter, QRectF(rect()), context());
}

void PaintedWidget::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
        refresh();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool PaintedWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        refresh(); // another subtree may carry another theme
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& item : accessibleItems()) {
            if (item.rect.contains(help->pos())) {
                QToolTip::showText(
                    help->globalPos(), Qt::convertFromPlainText(item.name), this, item.rect.toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace vesk
