#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "gui-tests/GuiTestSupport.h"
#include "snapshot/DashboardSnapshot.h"
#include "views/ViewContext.h"

namespace vesk {
class VeskChartView;
}

namespace vesk::testing {

// The light or dark appearance of the standard theme, full colour, en_US, Berlin, weeks from Sunday.
ViewContext context(bool dark = false, RenderingMode mode = RenderingMode::fullColor);
// The same theme with another mapping or meter colouring.
ViewContext contextWith(ColorMapping mapping, MeterColoring meter, bool dark = false);

// Consecutive days from `first`, one per count (none: not covered); the last marked today when asked.
std::vector<DashboardSnapshot::Point> points(
    const CalendarDay& first, const std::vector<std::optional<std::int64_t>>& counts, bool lastIsToday = false);
CalendarDay day(int year, int month, int dayOfMonth);

// The days a chart view reports as picked, in order.
std::shared_ptr<std::vector<CalendarDay>> pickedDays(VeskChartView& view);

// A colour drawn with opacity over an opaque background.
QColor over(const QColor& top, const QColor& background);

} // namespace vesk::testing
