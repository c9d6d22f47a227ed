/*
 * Converts the sync progress to JSON and back. Stored text is parsed and then read by fromJson,
 * while toJson writes the same keys, so a key must change in both. Instants travel as plain
 * seconds in either direction.
 */
#include "cache/SyncState.h"

namespace vesk {

namespace {

// Absence stays nullopt and does not become 0 seconds, which would read as a real sync at the
// start of 2001.
std::optional<Instant> instantAt(const Json& j, std::string_view key)
{
    const auto seconds = json::optional<double>(j, key);
    return seconds ? std::optional<Instant>(instantFromReferenceSeconds(*seconds)) : std::nullopt;
}

// An empty instant leaves its key out, which instantAt reads back as nullopt.
void putInstant(Json& j, std::string_view key, const std::optional<Instant>& instant)
{
    if (instant)
        json::put(j, key, referenceSeconds(*instant));
}

} // namespace

SyncState SyncState::fromJson(const Json& j)
{
    json::requireObject(j);
    SyncState state;
    state.login = json::optional<std::string>(j, "login");
    state.calendarSource = json::optional<CalendarSource>(j, "calendarSource");
    state.lastCalendarSync = instantAt(j, "lastCalendarSync");
    state.lastPullRequestSync = instantAt(j, "lastPullRequestSync");
    state.pullRequestCoverageStart = instantAt(j, "pullRequestCoverageStart");
    state.pullRequestResultsIncomplete = json::valueOr(j, "pullRequestResultsIncomplete", false);
    state.lastFullPullRequestSync = instantAt(j, "lastFullPullRequestSync");
    for (const auto& [key, seconds] : json::valueOr(j, "pullRequestCheckpoints", std::map<std::string, double> {}))
        state.pullRequestCheckpoints.emplace(key, instantFromReferenceSeconds(seconds));
    return state;
}

SyncState SyncState::fromStoredText(std::string_view text)
{
    try {
        return fromJson(json::parse(text));
    } catch (const DecodingError& error) {
        // Only the message is replaced: the kind is carried over, so callers can still tell the
        // failures apart. Exceptions of other types pass through unchanged.
        throw DecodingError(error.kind(), kUnreadableMessage);
    }
}

Json SyncState::toJson() const
{
    Json j = Json::object();
    json::putOptional(j, "login", login);
    json::putOptional(j, "calendarSource", calendarSource);
    putInstant(j, "lastCalendarSync", lastCalendarSync);
    putInstant(j, "lastPullRequestSync", lastPullRequestSync);
    putInstant(j, "pullRequestCoverageStart", pullRequestCoverageStart);
    json::put(j, "pullRequestResultsIncomplete", pullRequestResultsIncomplete);
    putInstant(j, "lastFullPullRequestSync", lastFullPullRequestSync);
    // Unlike the optional fields, the checkpoints are written even when there are none.
    Json checkpoints = Json::object();
    for (const auto& [key, instant] : pullRequestCheckpoints)
        checkpoints[key] = json::encode(referenceSeconds(instant));
    j["pullRequestCheckpoints"] = std::move(checkpoints);
    return j;
}

} // namespace vesk
