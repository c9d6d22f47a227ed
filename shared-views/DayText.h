#pragma once

#include <QString>

#include "model/CalendarDay.h"
#include "snapshot/DashboardSnapshot.h"
#include "views/ViewContext.h"

namespace vesk {

// Texts of days, each taken at the day's start in the context's zone (a zone may skip midnight) and worded in its
// locale.

// The abbreviated weekday ("Wed").
QString weekdayAbbreviation(const CalendarDay& day, const ViewContext& context);
// The short stand-alone weekday symbol of index 0 = Sunday ... 6 = Saturday (any integer, taken modulo 7).
QString weekdaySymbol(int index, const ViewContext& context);
// The short weekday name of the same index, in its form inside a date ("Mon").
QString shortWeekdayName(int index, const ViewContext& context);
// The abbreviated month name alone ("Mar").
QString monthAbbreviation(const CalendarDay& day, const ViewContext& context);
// The abbreviated month and the day ("Mar 5").
QString monthAndDay(const CalendarDay& day, const ViewContext& context);
// "Mar 5, 2025".
QString abbreviatedDate(const CalendarDay& day, const ViewContext& context);

// The one-line text of a day: "Mar 7, 2025: 3 PRs opened so far (today, incomplete)"; "unknown" without a count.
QString pointSummary(const DashboardSnapshot::Point& point, const QString& unit, const ViewContext& context);

} // namespace vesk
