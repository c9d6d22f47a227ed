/*
 * Fills a widget fixed at one pixel high with the separator colour, looked up at each paint.
 */
#include "app/common/Divider.h"

#include <QPainter>

#include "views/ThemeEnvironment.h"

namespace vesk {

Divider::Divider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), viewContext(*this).system().separator);
}

} // namespace vesk
