#pragma once

#include <cstdint>
#include <optional>

#include "model/CalendarDay.h"

namespace vesk {

// One day of a series; no count means the day is not covered, which is different from 0.
struct DailyCount {
    CalendarDay day;
    std::optional<std::int64_t> count;

    bool operator==(const DailyCount&) const = default;
};

} // namespace vesk
