/*
 * Builds the fixed contexts, themes, days and points shared by the view tests, and helps them
 * record picked days and predict blended colours.
 */
#include "views-tests/ViewsTestSupport.h"

#include <gtest/gtest.h>

#include "views/ViewWidgets.h"

namespace vesk::testing {

ViewContext context(bool dark, RenderingMode mode)
{
    ViewContext c;
    c.dark = dark;
    c.renderingMode = mode;
    // Locale, zone and first weekday are pinned so that labels do not vary with the machine's
    // settings.
    c.localeID = "en_US";
    c.zone = *TimeZone::named("Europe/Berlin");
    c.firstWeekday = 1;
    return c;
}

ViewContext contextWith(ColorMapping mapping, MeterColoring meter, bool dark)
{
    ColorTheme theme = ColorTheme::standard();
    theme.mapping = mapping;
    theme.meter = meter;
    ViewContext c = context(dark);
    c.theme = theme.resolved();
    return c;
}

std::vector<DashboardSnapshot::Point> points(
    const CalendarDay& first, const std::vector<std::optional<std::int64_t>>& counts, bool lastIsToday)
{
    std::vector<DashboardSnapshot::Point> result;
    for (std::size_t i = 0; i < counts.size(); ++i)
        result.push_back({first.adding(static_cast<std::int64_t>(i)), counts[i], std::nullopt, false});
    // back() on an empty vector is undefined, so the flag is set only when there is a last day.
    if (lastIsToday && !result.empty())
        result.back().isIncomplete = true;
    return result;
}

CalendarDay day(int year, int month, int dayOfMonth)
{
    return *CalendarDay::make(year, month, dayOfMonth);
}

std::shared_ptr<std::vector<CalendarDay>> pickedDays(VeskChartView& view)
{
    auto days = std::make_shared<std::vector<CalendarDay>>();
    // The lambda holds its own share of the list, which therefore outlives the caller's pointer
    // while connected.
    QObject::connect(&view, &VeskChartView::daySelected, [days](const CalendarDay& day) { days->push_back(day); });
    return days;
}

QColor over(const QColor& top, const QColor& background)
{
    const double a = top.alphaF();
    // White (1.0) at alpha 0.4 over 0.5 gives 0.4 + 0.3 = 0.7.
    const auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), background.redF())),
        static_cast<float>(mix(top.greenF(), background.greenF())),
        static_cast<float>(mix(top.blueF(), background.blueF())), 1.0F);
}

} // namespace vesk::testing
