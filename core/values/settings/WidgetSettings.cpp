/*
 * Stores the widget panels as JSON, picks a panel by size and works out how many days the calendar
 * layout spans. Both JSON loops run over the widget sizes, using the size's text as the key and
 * operator[] to reach the panel. operator[] treats whatever is neither small nor medium as large,
 * so a new size needs its own branch there.
 */
#include "settings/WidgetSettings.h"

namespace vesk {

WidgetPanelSettings WidgetPanelSettings::fromJson(const Json& j)
{
    json::requireObject(j);
    WidgetPanelSettings panel;
    panel.headline = json::valueOr(j, "headline", panel.headline);
    panel.metric = json::valueOr(j, "metric", panel.metric);
    panel.chartStyle = json::valueOr(j, "chartStyle", panel.chartStyle);
    panel.windowDays = json::valueOr(j, "windowDays", panel.windowDays);
    return panel;
}

Json WidgetPanelSettings::toJson() const
{
    Json j = Json::object();
    json::put(j, "headline", headline);
    json::put(j, "metric", metric);
    json::put(j, "chartStyle", chartStyle);
    json::put(j, "windowDays", windowDays);
    return j;
}

WidgetPanelSettings& WidgetSettings::operator[](WidgetSize size)
{
    return size == WidgetSize::small ? small : size == WidgetSize::medium ? medium : large;
}

const WidgetPanelSettings& WidgetSettings::operator[](WidgetSize size) const
{
    return size == WidgetSize::small ? small : size == WidgetSize::medium ? medium : large;
}

int WidgetSettings::calendarDays(const CalendarDay& through, int firstWeekday)
{
    // The 29 is four weeks of 7 days plus `through` itself. For a week starting on Monday and a
    // Wednesday, two days have passed since the start, giving 31.
    return 29 + through.daysSinceWeekStart(firstWeekday);
}

WidgetSettings WidgetSettings::fromJson(const Json& j)
{
    json::requireObject(j);
    WidgetSettings settings;
    // The default panel is the fallback, so a missing size does not affect the others.
    for (const WidgetSize size : allCases<WidgetSize>())
        settings[size] = json::valueOr(j, enumText(size), settings[size]);
    return settings;
}

Json WidgetSettings::toJson() const
{
    Json j = Json::object();
    for (const WidgetSize size : allCases<WidgetSize>())
        json::put(j, enumText(size), (*this)[size]);
    return j;
}

} // namespace vesk
