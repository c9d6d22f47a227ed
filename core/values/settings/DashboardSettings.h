#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AppearanceMode.h"
#include "model/ChartStyle.h"
#include "model/Density.h"
#include "model/Metric.h"
#include "model/TimeZone.h"
#include "settings/Goal.h"
#include "settings/SavedConfiguration.h"
#include "settings/WidgetSettings.h"
#include "text/Json.h"
#include "theme/ColorTheme.h"
#include "theme/SavedTheme.h"
#include "theme/SetAsidePalette.h"

namespace vesk {

// Every setting the user can change, persisted as one JSON object whose keys are the field names.
// Nothing validates the values: stored numbers and texts are kept as they stand, and readers bound what they use.
struct DashboardSettings {
    static constexpr std::array<std::int64_t, 4> ranges {30, 90, 180, 365};
    static constexpr std::array<std::int64_t, 3> averageWindows {0, 7, 30};
    // Days of history a sync asks for: enough for the longest range with the longest average in front of it.
    static constexpr std::int64_t historyDays = *std::max_element(ranges.begin(), ranges.end())
        + *std::max_element(averageWindows.begin(), averageWindows.end());
    // Bounds of what is used from stored values when series are built; ten years of range, a year of average.
    static constexpr std::int64_t maximumRangeDays = 3660;
    static constexpr std::int64_t maximumAverageWindow = 365;

    std::string login;
    Metric metric = Metric::contributions;
    ChartStyle chartStyle = ChartStyle::grid;
    std::int64_t rangeDays = 90;
    std::int64_t averageWindow = 7; // 0: no average
    std::string timeZoneID = TimeZone::current().identifier(); // taken when the value is made
    std::vector<std::string> repositories; // empty: every repository
    std::optional<Goal> goal; // absent: the quota is off
    WidgetSettings widgets;
    ColorTheme theme = ColorTheme::standard();
    AppearanceMode appearance = AppearanceMode::system;
    Density density = Density::comfortable;
    std::vector<SavedTheme> savedThemes;
    std::optional<SetAsidePalette> setAsidePalette;
    std::vector<SavedConfiguration> savedConfigurations;
    std::optional<std::string> configurationID; // not checked against savedConfigurations

    // The zone named by timeZoneID, or the process's zone when the tzdata knows no such zone.
    TimeZone timeZone() const;

    // rangeDays and averageWindow bounded for building series: a stored value such as 800000 would otherwise
    // reach back before year 1. Their sum cannot overflow.
    std::int64_t effectiveRangeDays() const { return std::clamp<std::int64_t>(rangeDays, 0, maximumRangeDays); }
    std::int64_t effectiveAverageWindow() const
    {
        return std::clamp<std::int64_t>(averageWindow, 0, maximumAverageWindow);
    }

    // The first saved configuration whose id is configurationID; none without an id or a match.
    std::optional<SavedConfiguration> configuration() const;
    // Whether the dashboard fields differ from the current configuration; false without one.
    bool configurationIsEdited() const;

    // A missing or null key keeps the default; a present value that does not decode fails the whole settings.
    static DashboardSettings fromJson(const Json& j);
    Json toJson() const;

    // The stored text form. `decode` throws DecodingError.
    static DashboardSettings decode(std::string_view text);
    std::string encoded() const;

    // The outcome of reading the stored text: the settings, or why they did not decode together with the text
    // itself, so that the caller can set it aside instead of overwriting it with defaults at the next save.
    struct Stored;
    static Stored decodeStored(std::string_view raw);

    bool operator==(const DashboardSettings&) const = default;
};

struct DashboardSettings::Stored {
    std::optional<DashboardSettings> settings; // present when the text decoded
    std::string error; // why it did not; empty when it did
    std::string raw; // the undecodable text, unchanged; empty when it decoded

    bool decoded() const { return settings.has_value(); }
};

} // namespace vesk
