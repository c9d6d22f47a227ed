#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/CalendarDay.h"
#include "settings/Goal.h"
#include "snapshot/DashboardSnapshot.h"

namespace vesk {

// A due quota notification: its key makes it fire at most once per day, metric, target and repository choice.
struct QuotaCompletion {
    static constexpr std::string_view notificationTitle = "Daily vesk quota reached";

    std::string key;
    std::string title;
    std::string body;

    // The notification to post now, or nothing when it is not due or was already announced.
    static std::optional<QuotaCompletion> due(const std::optional<DashboardSnapshot::Quota>& quota,
        const std::optional<Goal>& goal, const std::vector<std::string>& repositories, const CalendarDay& day,
        bool confirmed, const std::set<std::string>& announced);
    // "2024-03-05|prsMerged|3|Octo/a,octo/b"
    static std::string makeKey(const Goal& goal, const std::vector<std::string>& repositories, const CalendarDay& day);
    // Whether the key was made for that day: it begins with the day's text and "|".
    static bool isFrom(const CalendarDay& day, std::string_view key);

    bool operator==(const QuotaCompletion&) const = default;
};

} // namespace vesk
