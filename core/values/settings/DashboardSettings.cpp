/*
 * Converts the settings to their stored JSON text and back, and resolves the stored zone and
 * configuration ids into values. Reading runs from decodeStored through decode to fromJson, and
 * writing from encoded through toJson. The key lists of fromJson and toJson must stay in step: a
 * key that is written but not read silently returns to its default at the next load.
 */
#include "settings/DashboardSettings.h"

#include <utility>

namespace vesk {

TimeZone DashboardSettings::timeZone() const
{
    if (auto zone = TimeZone::named(timeZoneID))
        return *zone;
    // The fallback is not written back, so timeZoneID keeps the unknown name and can resolve
    // later.
    return TimeZone::current();
}

std::optional<SavedConfiguration> DashboardSettings::configuration() const
{
    if (!configurationID)
        return std::nullopt;
    for (const auto& configuration : savedConfigurations)
        if (configuration.id() == *configurationID)
            return configuration;
    return std::nullopt;
}

bool DashboardSettings::configurationIsEdited() const
{
    // With rangeDays saved as 90 and now 30, the result is true. A change of appearance or density
    // alone leaves it false, because a configuration does not hold those fields.
    const auto current = configuration();
    return current && !current->matches(*this);
}

DashboardSettings DashboardSettings::fromJson(const Json& j)
{
    json::requireObject(j);
    DashboardSettings s;
    // Each field's own initial value is passed as the fallback, so the defaults are stated once,
    // in the struct.
    s.login = json::valueOr(j, "login", std::move(s.login));
    s.metric = json::valueOr(j, "metric", s.metric);
    s.chartStyle = json::valueOr(j, "chartStyle", s.chartStyle);
    s.rangeDays = json::valueOr(j, "rangeDays", s.rangeDays);
    s.averageWindow = json::valueOr(j, "averageWindow", s.averageWindow);
    s.timeZoneID = json::valueOr(j, "timeZoneID", std::move(s.timeZoneID));
    s.repositories = json::valueOr(j, "repositories", std::move(s.repositories));
    s.goal = json::optional<Goal>(j, "goal");
    s.widgets = json::valueOr(j, "widgets", std::move(s.widgets));
    s.theme = json::valueOr(j, "theme", std::move(s.theme));
    s.appearance = json::valueOr(j, "appearance", s.appearance);
    s.density = json::valueOr(j, "density", s.density);
    s.savedThemes = json::valueOr(j, "savedThemes", std::move(s.savedThemes));
    s.setAsidePalette = json::optional<SetAsidePalette>(j, "setAsidePalette");
    s.savedConfigurations = json::valueOr(j, "savedConfigurations", std::move(s.savedConfigurations));
    s.configurationID = json::optional<std::string>(j, "configurationID");
    return s;
}

Json DashboardSettings::toJson() const
{
    Json j = Json::object();
    json::put(j, "login", login);
    json::put(j, "metric", metric);
    json::put(j, "chartStyle", chartStyle);
    json::put(j, "rangeDays", rangeDays);
    json::put(j, "averageWindow", averageWindow);
    json::put(j, "timeZoneID", timeZoneID);
    json::put(j, "repositories", repositories);
    json::putOptional(j, "goal", goal);
    json::put(j, "widgets", widgets);
    json::put(j, "theme", theme);
    json::put(j, "appearance", appearance);
    json::put(j, "density", density);
    json::put(j, "savedThemes", savedThemes);
    json::putOptional(j, "setAsidePalette", setAsidePalette);
    json::put(j, "savedConfigurations", savedConfigurations);
    json::putOptional(j, "configurationID", configurationID);
    return j;
}

DashboardSettings DashboardSettings::decode(std::string_view text)
{
    return fromJson(json::parse(text));
}

std::string DashboardSettings::encoded() const
{
    return toJson().dump();
}

DashboardSettings::Stored DashboardSettings::decodeStored(std::string_view raw)
{
    Stored stored;
    try {
        // The assignment happens only after decode has returned, so a failure leaves settings
        // empty and decoded() false. Exceptions other than DecodingError pass on to the caller.
        stored.settings = decode(raw);
    } catch (const DecodingError& error) {
        stored.error = error.what();
        stored.raw = std::string(raw);
    }
    return stored;
}

} // namespace vesk
