/*
 * Gathers every stop first and relinks afterwards, because setTabOrder() rearranges the very chain
 * that the search walks.
 */
#include "app/common/TabOrder.h"

#include <QWidget>

namespace vesk {

namespace {

bool takesTab(const QWidget& widget)
{
    // A widget with a focus proxy hands its focus on, so it is no stop itself.
    return (widget.focusPolicy() & Qt::TabFocus) != 0 && widget.focusProxy() == nullptr;
}

} // namespace

void chainTabOrder(const std::vector<QWidget*>& blocks)
{
    std::vector<QWidget*> stops;
    for (QWidget* block : blocks) {
        if (takesTab(*block))
            stops.push_back(block);
        QWidget* start = block->window();
        // The chain is a ring through the whole window, so the walk ends on returning to the
        // window.
        for (QWidget* widget = start->nextInFocusChain(); widget != start; widget = widget->nextInFocusChain()) {
            if (block->isAncestorOf(widget) && takesTab(*widget))
                stops.push_back(widget);
        }
    }
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace vesk
