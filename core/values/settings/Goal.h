#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Metric.h"
#include "text/Json.h"

namespace vesk {

// The daily quota's target: so many pull requests opened or merged per day.
struct Goal {
    static constexpr std::int64_t minimumTarget = 1;
    static constexpr std::int64_t maximumTarget = 999;

    Metric metric = Metric::prsMerged;
    std::int64_t target = 1;

    bool isValid() const { return metric != Metric::contributions && target > 0; }

    // "all readable repositories", the one name, or "N repositories".
    static std::string scopeLabel(const std::vector<std::string>& repositories);
    // What may stand in the target field: the first three characters of the typed text that are ASCII digits
    // (a digit with a mark or a variation selector on it is a different character).
    static std::string targetDigits(std::string_view typed);
    // The typed target clamped into 1...999; no value when nothing was typed that counts.
    static std::optional<std::int64_t> typedTarget(std::string_view typed);

    static Goal fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const Goal&) const = default;
};

} // namespace vesk
