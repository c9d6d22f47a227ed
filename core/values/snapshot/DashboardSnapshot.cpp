/*
 * Converts the snapshot and its nested points, quota and widgets to and from JSON, and supplies
 * window labels, panel lookup and the placeholder. DashboardSnapshot::fromJson decodes the nested
 * values through their own fromJson methods, and toJson mirrors it key by key. Most keys are
 * required, unlike in the settings, so a partial snapshot is rejected instead of being filled with
 * defaults. Instants pass through the date helpers, which store them as ISO-8601 text.
 */
#include "snapshot/DashboardSnapshot.h"

namespace vesk {

namespace {

Instant requiredDate(const Json& j, std::string_view key)
{
    const auto text = json::required<std::string>(j, key);
    if (auto instant = parseISO8601(text))
        return *instant;
    // This call must not return, since no value follows it for the caller.
    json::dataCorrupted("Expected date string to be ISO8601-formatted: " + text);
}

std::optional<Instant> optionalDate(const Json& j, std::string_view key)
{
    // Only absence gives no value here. A date that is present but malformed still fails in
    // requiredDate, so it is not mistaken for a missing one.
    if (json::find(j, key) == nullptr)
        return std::nullopt;
    return requiredDate(j, key);
}

void putDate(Json& j, std::string_view key, Instant instant)
{
    json::put(j, key, iso8601Text(instant));
}

} // namespace

DashboardSnapshot::Point DashboardSnapshot::Point::fromJson(const Json& j)
{
    json::requireObject(j);
    // The initializers follow the declaration order of Point's fields. count and average stay
    // empty when absent, which keeps an uncovered day apart from a day with 0.
    return Point {json::required<CalendarDay>(j, "day"), json::optional<std::int64_t>(j, "count"),
        json::optional<double>(j, "average"), json::required<bool>(j, "isIncomplete")};
}

Json DashboardSnapshot::Point::toJson() const
{
    Json j = Json::object();
    json::put(j, "day", day);
    json::putOptional(j, "count", count);
    json::putOptional(j, "average", average);
    json::put(j, "isIncomplete", isIncomplete);
    return j;
}

DashboardSnapshot::Quota::Evidence DashboardSnapshot::Quota::Evidence::fromJson(const Json& j)
{
    json::requireObject(j);
    // These values are matched to fields by position. title, repository and url are neighbouring
    // strings, so swapping two of them, here or in the struct, would compile and mix up the texts.
    return Evidence {json::required<std::string>(j, "id"), json::required<std::int64_t>(j, "number"),
        json::required<std::string>(j, "title"), json::required<std::string>(j, "repository"),
        json::required<std::string>(j, "url"), json::required<bool>(j, "isDraft")};
}

Json DashboardSnapshot::Quota::Evidence::toJson() const
{
    Json j = Json::object();
    json::put(j, "id", id);
    json::put(j, "number", number);
    json::put(j, "title", title);
    json::put(j, "repository", repository);
    json::put(j, "url", url);
    json::put(j, "isDraft", isDraft);
    return j;
}

DashboardSnapshot::Quota DashboardSnapshot::Quota::fromJson(const Json& j)
{
    json::requireObject(j);
    Quota q;
    // The headline and isReached are read as stored, not recomputed from count and target, so a
    // reader shows what the writer decided.
    q.headline = json::required<std::string>(j, "headline");
    q.count = json::required<std::int64_t>(j, "count");
    q.target = json::required<std::int64_t>(j, "target");
    q.unit = json::required<std::string>(j, "unit");
    q.scopeLabel = json::required<std::string>(j, "scopeLabel");
    q.isReached = json::required<bool>(j, "isReached");
    q.coverageComplete = json::required<bool>(j, "coverageComplete");
    q.evidence = json::required<std::vector<Evidence>>(j, "evidence");
    return q;
}

Json DashboardSnapshot::Quota::toJson() const
{
    Json j = Json::object();
    json::put(j, "headline", headline);
    json::put(j, "count", count);
    json::put(j, "target", target);
    json::put(j, "unit", unit);
    json::put(j, "scopeLabel", scopeLabel);
    json::put(j, "isReached", isReached);
    json::put(j, "coverageComplete", coverageComplete);
    json::put(j, "evidence", evidence);
    return j;
}

std::string DashboardSnapshot::Widget::windowLabel() const
{
    // The small and medium labels are fixed and ignore both the chart style and the number of
    // points. Only the large size leaves the switch and goes on to the checks below.
    switch (size) {
    case WidgetSize::small:
        return "Today";
    case WidgetSize::medium:
        return "Last 7 days";
    case WidgetSize::large:
        break;
    }
    // The grid's label does not depend on points.size(), because its last week may be only partly
    // over: 31 points are still shown as five weeks. The number must agree with
    // WidgetSettings::calendarWeeks.
    if (chartStyle == ChartStyle::grid)
        return "Last 5 weeks";
    // The number comes from the points actually held, so 30 points give "Last 30 days".
    return "Last " + std::to_string(points.size()) + " days";
}

DashboardSnapshot::Widget DashboardSnapshot::Widget::fromJson(const Json& j)
{
    json::requireObject(j);
    Widget w;
    w.size = json::required<WidgetSize>(j, "size");
    w.headline = json::required<WidgetHeadline>(j, "headline");
    w.metric = json::required<Metric>(j, "metric");
    w.chartStyle = json::required<ChartStyle>(j, "chartStyle");
    w.points = json::required<std::vector<Point>>(j, "points");
    // An absent count stays empty instead of becoming 0, which would read as a real count.
    w.todayCount = json::optional<std::int64_t>(j, "todayCount");
    return w;
}

Json DashboardSnapshot::Widget::toJson() const
{
    Json j = Json::object();
    json::put(j, "size", size);
    json::put(j, "headline", headline);
    json::put(j, "metric", metric);
    json::put(j, "chartStyle", chartStyle);
    json::put(j, "points", points);
    json::putOptional(j, "todayCount", todayCount);
    return j;
}

std::optional<DashboardSnapshot::Widget> DashboardSnapshot::widget(WidgetSize size) const
{
    // The first panel of the size wins if there are several. The result is a copy, so it stays
    // valid after the snapshot is gone, and changing it does not change the snapshot. The
    // placeholder has no panels, so it gives no value for any size.
    for (const auto& panel : widgets)
        if (panel.size == size)
            return panel;
    return std::nullopt;
}

const DashboardSnapshot& DashboardSnapshot::placeholder()
{
    // The static local is built on the first call, and its initialization is thread-safe.
    // generatedAt therefore holds the time of that first call, not of later ones, and the returned
    // reference stays valid until static objects are destroyed at exit. Fields not set here keep
    // their defaults, so the login, points and widgets are empty.
    static const DashboardSnapshot snapshot = [] {
        DashboardSnapshot s;
        s.generatedAt = currentInstant();
        s.tier = Tier::notConfigured;
        s.metric = Metric::contributions;
        s.chartStyle = ChartStyle::grid;
        s.rangeDays = 30;
        s.averageWindow = 0;
        s.sourceLabel = "Not configured";
        s.notices = {"Open Veskograph and enter a GitHub username."};
        return s;
    }();
    return snapshot;
}

DashboardSnapshot DashboardSnapshot::fromJson(const Json& j)
{
    json::requireObject(j);
    DashboardSnapshot s;
    // A required key that is missing ends the decoding, so the caller does not receive a
    // half-filled snapshot.
    s.generatedAt = requiredDate(j, "generatedAt");
    s.login = json::required<std::string>(j, "login");
    s.tier = json::required<Tier>(j, "tier");
    s.metric = json::required<Metric>(j, "metric");
    s.chartStyle = json::required<ChartStyle>(j, "chartStyle");
    s.rangeDays = json::required<std::int64_t>(j, "rangeDays");
    s.averageWindow = json::required<std::int64_t>(j, "averageWindow");
    s.sourceLabel = json::required<std::string>(j, "sourceLabel");
    s.scopeLabel = json::required<std::string>(j, "scopeLabel");
    s.points = json::required<std::vector<Point>>(j, "points");
    s.widgets = json::required<std::vector<Widget>>(j, "widgets");
    s.todayCount = json::optional<std::int64_t>(j, "todayCount");
    s.quota = json::optional<Quota>(j, "quota");
    s.lastSuccessfulSync = optionalDate(j, "lastSuccessfulSync");
    s.notices = json::required<std::vector<std::string>>(j, "notices");
    // The build stamp, theme and appearance may be absent, and they then stay empty; no default is
    // put in their place, so a reader can tell that the writer gave none.
    s.writerBuild = json::optional<BuildStamp>(j, "writerBuild");
    s.theme = json::optional<ColorTheme>(j, "theme");
    s.appearance = json::optional<AppearanceMode>(j, "appearance");
    return s;
}

Json DashboardSnapshot::toJson() const
{
    Json j = Json::object();
    putDate(j, "generatedAt", generatedAt);
    json::put(j, "login", login);
    json::put(j, "tier", tier);
    json::put(j, "metric", metric);
    json::put(j, "chartStyle", chartStyle);
    json::put(j, "rangeDays", rangeDays);
    json::put(j, "averageWindow", averageWindow);
    json::put(j, "sourceLabel", sourceLabel);
    json::put(j, "scopeLabel", scopeLabel);
    json::put(j, "points", points);
    json::put(j, "widgets", widgets);
    json::putOptional(j, "todayCount", todayCount);
    json::putOptional(j, "quota", quota);
    // putDate takes an Instant and not an optional, so the presence check is made here. Without a
    // sync the key is left out, which optionalDate reads back as no value.
    if (lastSuccessfulSync)
        putDate(j, "lastSuccessfulSync", *lastSuccessfulSync);
    json::put(j, "notices", notices);
    json::putOptional(j, "writerBuild", writerBuild);
    json::putOptional(j, "theme", theme);
    json::putOptional(j, "appearance", appearance);
    return j;
}

} // namespace vesk
