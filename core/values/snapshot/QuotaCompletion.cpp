/*
 * Decides whether a reached quota is announced now and words the notification. due passes its
 * gates, builds a key with makeKey and looks it up among the keys the caller has announced. It
 * records nothing, so the caller has to keep the returned key, or the next call with the same
 * input returns the same notification again.
 */
#include "snapshot/QuotaCompletion.h"

#include <algorithm>

#include "text/Text.h"

namespace vesk {

std::string QuotaCompletion::makeKey(
    const Goal& goal, const std::vector<std::string>& repositories, const CalendarDay& day)
{
    // Names stay as typed; they sort by the scalar order of their composed forms (byte order of NFC UTF-8).
    std::vector<std::pair<std::string, std::string>> sorted;
    sorted.reserve(repositories.size());
    for (const auto& name : repositories)
        sorted.emplace_back(text::canonicallyComposed(name), name);
    // Sorting makes the key independent of the order the names arrive in: "octo/b", "Octo/a" and
    // the reverse both give "Octo/a,octo/b", since "O" sorts before "o".
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string joined;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += sorted[i].second;
    }
    return day.description() + "|" + std::string(enumText(goal.metric)) + "|" + std::to_string(goal.target) + "|"
        + joined;
}

std::optional<QuotaCompletion> QuotaCompletion::due(const std::optional<DashboardSnapshot::Quota>& quota,
    const std::optional<Goal>& goal, const std::vector<std::string>& repositories, const CalendarDay& day,
    bool confirmed, const std::set<std::string>& announced)
{
    if (!confirmed || !goal || !quota)
        return std::nullopt;
    if (!quota->isReached || !quota->coverageComplete)
        return std::nullopt;
    auto key = makeKey(*goal, repositories, day);
    if (announced.contains(key))
        return std::nullopt;
    auto body = std::to_string(quota->count) + " / " + std::to_string(quota->target) + " " + quota->unit + " today, "
        + quota->scopeLabel + ".";
    return QuotaCompletion {std::move(key), std::string(notificationTitle), std::move(body)};
}

bool QuotaCompletion::isFrom(const CalendarDay& day, std::string_view key)
{
    // The "|" closes the day's text, so a day whose text merely begins another's does not match.
    return key.starts_with(day.description() + "|");
}

} // namespace vesk
