#pragma once

#include <cstdint>

#include "model/ChartStyle.h"
#include "model/Metric.h"
#include "settings/WidgetHeadline.h"
#include "text/Json.h"

namespace vesk {

// One widget size's panel.
struct WidgetPanelSettings {
    WidgetHeadline headline = WidgetHeadline::quota;
    Metric metric = Metric::contributions;
    ChartStyle chartStyle = ChartStyle::grid;
    std::int64_t windowDays = 90; // not validated: the snapshot builder falls back when it is not a choice

    static WidgetPanelSettings fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const WidgetPanelSettings&) const = default;
};

} // namespace vesk
