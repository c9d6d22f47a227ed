#pragma once

#include <string>
#include <string_view>

#include "model/CalendarDay.h"

namespace vesk {

// A due quota notification: its key makes it fire at most once per day, metric, target and repository choice.
struct QuotaCompletion {
    std::string key;
    std::string title;
    std::string body;

    // Whether the key was made for that day: it begins with the day's text and "|".
    static bool isFrom(const CalendarDay& day, std::string_view key)
    {
        const auto prefix = day.description() + "|";
        return key.starts_with(prefix);
    }

    bool operator==(const QuotaCompletion&) const = default;
};

} // namespace vesk
