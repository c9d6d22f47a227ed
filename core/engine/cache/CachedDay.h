#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/Json.h"

namespace vesk {

// One day's value of a named measurement series. The day is free text that the cache never interprets.
struct CachedDay {
    std::string seriesID;
    std::string day;
    std::optional<std::int64_t> count; // absent: the day has no value

    static constexpr std::string_view databaseTableName = "daily_measurements";

    static CachedDay fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const CachedDay&) const = default;
};

} // namespace vesk
