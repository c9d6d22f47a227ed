/*
 * Copies the dashboard fields out of the settings, puts them back, compares them and stores them
 * as JSON. The constructor picks the fields, and both matches and fromJson go through it, while
 * applied mirrors it in the other direction. A field added to the constructor but not to applied
 * could make a configuration look edited right after it was applied.
 */
#include "settings/SavedConfiguration.h"

#include "settings/DashboardSettings.h"

namespace vesk {

SavedConfiguration::SavedConfiguration(std::string id, std::string givenName, const DashboardSettings& settings)
    : name(std::move(givenName))
    , metric(settings.metric)
    , repositories(settings.repositories)
    , chartStyle(settings.chartStyle)
    , rangeDays(settings.rangeDays)
    , averageWindow(settings.averageWindow)
    , theme(settings.theme)
    , goal(settings.goal)
    , id_(std::move(id))
{ }

DashboardSettings SavedConfiguration::applied(const DashboardSettings& settings) const
{
    // Starting from a copy keeps the fields outside the configuration and leaves the argument
    // unchanged.
    DashboardSettings result = settings;
    result.metric = metric;
    result.repositories = repositories;
    result.chartStyle = chartStyle;
    result.rangeDays = rangeDays;
    result.averageWindow = averageWindow;
    result.theme = theme;
    result.goal = goal;
    // Only the id is set; this configuration is not added to savedConfigurations, so
    // DashboardSettings::configuration() finds it only if it is already there.
    result.configurationID = id_;
    return result;
}

bool SavedConfiguration::matches(const DashboardSettings& settings) const
{
    // The temporary takes this configuration's own id and name, so those two compare equal and
    // only the dashboard fields decide.
    return SavedConfiguration(id_, name, settings) == *this;
}

SavedConfiguration SavedConfiguration::fromJson(const Json& j)
{
    json::requireObject(j);
    // The defaults are the settings' own, so a bare {"id", "name"} is the default dashboard.
    SavedConfiguration configuration(
        json::required<std::string>(j, "id"), json::required<std::string>(j, "name"), DashboardSettings());
    configuration.metric = json::valueOr(j, "metric", configuration.metric);
    configuration.repositories = json::valueOr(j, "repositories", std::move(configuration.repositories));
    configuration.chartStyle = json::valueOr(j, "chartStyle", configuration.chartStyle);
    configuration.rangeDays = json::valueOr(j, "rangeDays", configuration.rangeDays);
    configuration.averageWindow = json::valueOr(j, "averageWindow", configuration.averageWindow);
    configuration.theme = json::valueOr(j, "theme", std::move(configuration.theme));
    configuration.goal = json::optional<Goal>(j, "goal");
    return configuration;
}

Json SavedConfiguration::toJson() const
{
    Json j = Json::object();
    json::put(j, "id", id_);
    json::put(j, "name", name);
    json::put(j, "metric", metric);
    json::put(j, "repositories", repositories);
    json::put(j, "chartStyle", chartStyle);
    json::put(j, "rangeDays", rangeDays);
    json::put(j, "averageWindow", averageWindow);
    json::put(j, "theme", theme);
    json::putOptional(j, "goal", goal);
    return j;
}

} // namespace vesk
