#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ChartStyle.h"
#include "model/Metric.h"
#include "settings/Goal.h"
#include "text/Json.h"
#include "theme/ColorTheme.h"

namespace vesk {

struct DashboardSettings;

// A named dashboard setup the user can return to: the seven dashboard fields of the settings. The username, zone,
// widgets, appearance, density and saved lists stay with the settings.
class SavedConfiguration {
public:
    // Copies the dashboard fields of `settings`.
    SavedConfiguration(std::string id, std::string name, const DashboardSettings& settings);

    const std::string& id() const { return id_; }

    std::string name;
    Metric metric;
    std::vector<std::string> repositories;
    ChartStyle chartStyle;
    std::int64_t rangeDays;
    std::int64_t averageWindow;
    ColorTheme theme;
    std::optional<Goal> goal;

    // `settings` with the dashboard fields replaced (a configuration without a goal removes the goal) and this
    // configuration made current.
    DashboardSettings applied(const DashboardSettings& settings) const;
    // Whether the settings' dashboard fields equal this configuration's; repositories in order and letter case.
    bool matches(const DashboardSettings& settings) const;

    // "id" and "name" are required; every other key may be missing or null and then takes the settings' default.
    static SavedConfiguration fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const SavedConfiguration&) const = default;

private:
    std::string id_;
};

} // namespace vesk
