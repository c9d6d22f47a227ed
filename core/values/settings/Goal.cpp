/*
 * Words a quota's repository scope, turns typed text into a target and converts goals to and from
 * JSON. typedTarget relies on targetDigits to filter and shorten the text before it is parsed.
 * fromJson does not apply the typed range, so isValid is still the caller's check for a decoded
 * goal.
 */
#include "settings/Goal.h"

#include <algorithm>

#include "text/Text.h"

namespace vesk {

std::string Goal::scopeLabel(const std::vector<std::string>& repositories)
{
    if (repositories.empty())
        return "all readable repositories";
    if (repositories.size() == 1)
        return repositories.front();
    return std::to_string(repositories.size()) + " repositories";
}

std::string Goal::targetDigits(std::string_view typed)
{
    // A character counts only when it is one ASCII scalar: a digit followed by a mark or a variation
    // selector is another character.
    std::string digits;
    for (const auto character : text::characters(typed)) {
        if (character.size() == 1 && character[0] >= '0' && character[0] <= '9') {
            digits += character[0];
            if (digits.size() == 3)
                break;
        }
    }
    return digits;
}

std::optional<std::int64_t> Goal::typedTarget(std::string_view typed)
{
    const auto digits = targetDigits(typed);
    if (digits.empty())
        return std::nullopt;
    // At most three digits arrive here, so stoll cannot overflow, and the empty text it would
    // throw on has already returned. "1a2345" gives 123, and "0" is raised to 1.
    return std::clamp<std::int64_t>(std::stoll(digits), minimumTarget, maximumTarget);
}

Goal Goal::fromJson(const Json& j)
{
    json::requireObject(j);
    return Goal {json::required<Metric>(j, "metric"), json::required<std::int64_t>(j, "target")};
}

Json Goal::toJson() const
{
    Json j = Json::object();
    json::put(j, "metric", metric);
    json::put(j, "target", target);
    return j;
}

} // namespace vesk
