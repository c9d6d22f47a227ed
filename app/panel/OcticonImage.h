#pragma once

#include "app/common/IconView.h"
#include "model/Metric.h"

namespace vesk {

// The icon that stands for a metric (a calendar, a pull request, a merge), drawn like a template image: in the
// foreground colour of the widget's palette, so it takes the colour of the text around it.
class OcticonImage : public IconView {
public:
    // The edge of the square at the standard text size.
    static constexpr int standardSide = 13;

    explicit OcticonImage(Metric metric = Metric::contributions, QWidget* parent = nullptr);

    Metric metric() const { return metric_; }
    void setMetric(Metric metric);
    // A frame of another size, for a caller that places the icon in a frame of its own.
    void setSide(int side);

private:
    Metric metric_;
};

} // namespace vesk
