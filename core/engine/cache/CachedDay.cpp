/*
 * Converts a cached day to and from a JSON object; the series and the day must be present, while
 * the count may be missing.
 */
#include "cache/CachedDay.h"

namespace vesk {

CachedDay CachedDay::fromJson(const Json& j)
{
    json::requireObject(j);
    return CachedDay {json::required<std::string>(j, "seriesID"), json::required<std::string>(j, "day"),
        json::optional<std::int64_t>(j, "count")};
}

Json CachedDay::toJson() const
{
    Json j = Json::object();
    json::put(j, "seriesID", seriesID);
    json::put(j, "day", day);
    json::putOptional(j, "count", count);
    return j;
}

} // namespace vesk
