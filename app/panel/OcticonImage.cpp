/*
 * Keeps a metric together with its icon, and the widget's fixed square together with the drawn
 * icon's side.
 */
#include "app/panel/OcticonImage.h"

#include "views/Icons.h"

namespace vesk {

OcticonImage::OcticonImage(Metric metric, QWidget* parent)
    : IconView(metricIcon(metric), std::nullopt, standardSide, parent)
    , metric_(metric)
{
    setFixedSize(standardSide, standardSide);
}

void OcticonImage::setMetric(Metric metric)
{
    metric_ = metric;
    setIcon(metricIcon(metric));
}

// Both sizes must change together: the base sets the side of the icon, the fixed size what a
// layout reserves.
void OcticonImage::setSide(int side)
{
    IconView::setSide(side);
    setFixedSize(side, side);
}

} // namespace vesk
