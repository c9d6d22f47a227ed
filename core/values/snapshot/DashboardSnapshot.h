#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AppearanceMode.h"
#include "model/BuildStamp.h"
#include "model/CalendarDay.h"
#include "model/ChartStyle.h"
#include "model/Instant.h"
#include "model/Metric.h"
#include "settings/WidgetHeadline.h"
#include "settings/WidgetSize.h"
#include "text/Json.h"
#include "theme/ColorTheme.h"

namespace vesk {

// What the data rest on: nothing configured, a username without a usable token, or a usable token.
enum class SnapshotTier { notConfigured, usernameOnly, token };

template <>
struct EnumNames<SnapshotTier> {
    static constexpr std::array<std::string_view, 3> names {"notConfigured", "usernameOnly", "token"};
};

// Everything the dashboard, the panel and the widget draw, as one value.
struct DashboardSnapshot {
    using Tier = SnapshotTier;

    struct Point {
        CalendarDay day;
        std::optional<std::int64_t> count; // absent: the day is not covered; 0 is a real count
        std::optional<double> average;
        bool isIncomplete = false; // only today, whose count can still grow

        const CalendarDay& id() const { return day; }
        static Point fromJson(const Json& j);
        Json toJson() const;
        bool operator==(const Point&) const = default;
    };

    struct Quota {
        struct Evidence {
            std::string id;
            std::int64_t number = 0;
            std::string title;
            std::string repository;
            std::string url;
            bool isDraft = false;

            static Evidence fromJson(const Json& j);
            Json toJson() const;
            bool operator==(const Evidence&) const = default;
        };

        std::string headline;
        std::int64_t count = 0;
        std::int64_t target = 0;
        std::string unit;
        std::string scopeLabel;
        bool isReached = false;
        bool coverageComplete = false;
        std::vector<Evidence> evidence;

        static Quota fromJson(const Json& j);
        Json toJson() const;
        bool operator==(const Quota&) const = default;
    };

    struct Widget {
        WidgetSize size = WidgetSize::small;
        WidgetHeadline headline = WidgetHeadline::quota;
        Metric metric = Metric::contributions;
        ChartStyle chartStyle = ChartStyle::grid;
        std::vector<Point> points;
        std::optional<std::int64_t> todayCount;

        std::string_view unit() const { return vesk::unit(metric); }
        // "Today", "Last 7 days", "Last 5 weeks" or "Last N days" for the large size's line and columns.
        std::string windowLabel() const;

        static Widget fromJson(const Json& j);
        Json toJson() const;
        bool operator==(const Widget&) const = default;
    };

    Instant generatedAt {};
    std::string login;
    Tier tier = Tier::notConfigured;
    Metric metric = Metric::contributions;
    ChartStyle chartStyle = ChartStyle::grid;
    std::int64_t rangeDays = 0;
    std::int64_t averageWindow = 0;
    std::string sourceLabel;
    std::string scopeLabel;
    std::vector<Point> points;
    std::vector<Widget> widgets;
    std::optional<std::int64_t> todayCount;
    std::optional<Quota> quota;
    std::optional<Instant> lastSuccessfulSync;
    std::vector<std::string> notices;
    std::optional<BuildStamp> writerBuild;
    std::optional<ColorTheme> theme;
    std::optional<AppearanceMode> appearance;

    std::string_view unit() const { return vesk::unit(metric); }
    std::optional<Widget> widget(WidgetSize size) const;

    // The snapshot shown when nothing is configured; made once per process.
    static const DashboardSnapshot& placeholder();

    // Instants are whole-second ISO-8601 texts; a fraction or a missing zone designator fails decoding.
    static DashboardSnapshot fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const DashboardSnapshot&) const = default;
};

} // namespace vesk
