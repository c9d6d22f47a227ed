/*
 * Checks how reply bodies from GitHub are decoded into typed values, for the GraphQL envelope with
 * its viewer and calendar payloads and for the REST search page. Each test passes text to
 * wire::decode and inspects the result, or passes a spoilt text and expects
 * GitHubError::malformedResponse. Unknown members are ignored and optional ones may be missing or
 * null, but a wrong type is not converted. Decoding judges only the shape: a reply that carries
 * errors or no user still decodes, and its meaning is left to the caller.
 */
#include <gtest/gtest.h>

#include "github/CalendarData.h"
#include "github/GraphQLResponse.h"
#include "github/SearchResponse.h"
#include "github/ViewerData.h"

using namespace vesk;

namespace {

// False covers both a successful decode and a GitHubError of another kind. An exception of a
// different type is not caught and fails the test.
template <typename T>
bool malformed(std::string_view body)
{
    try {
        wire::decode<T>(body);
        return false;
    } catch (const GitHubError& error) {
        return error == GitHubError::malformedResponse();
    }
}

using ViewerReply = GraphQLResponse<ViewerData>;
using CalendarReply = GraphQLResponse<CalendarData>;

// The argument replaces the default created_at, so a caller that wants a valid item has to supply
// that member again. It is spliced in behind a comma and must be one or more complete JSON
// members.
std::string item(std::string_view extra = R"("created_at": "2024-05-01T12:34:56Z")")
{
    return R"({"node_id": "PR_1", "number": 7, "title": "Fix", "html_url": "not a url",
               "repository_url": "https://api.github.com/repos/octo/cat", )"
        + std::string(extra) + "}";
}

// The items are inserted as raw text, so a caller can pass several separated by commas, or
// something that is not an object.
std::string page(const std::string& items)
{
    return R"({"total_count": 1, "incomplete_results": false, "items": [)" + items + "]}";
}

} // namespace

TEST(WireFormats, GraphQLEnvelopeAndViewer)
{
    const auto viewer
        = wire::decode<ViewerReply>(R"({"data": {"viewer": {"login": "Octo", "id": 5}}, "extensions": {}})");
    ASSERT_TRUE(viewer.data);
    EXPECT_EQ(viewer.data->viewer.login, "Octo");
    EXPECT_FALSE(viewer.errors);

    // A reply with errors and no data is well formed. The type may be null or missing, and both
    // read as nullopt; the message is required, as the malformed list below shows.
    const auto failed = wire::decode<ViewerReply>(
        R"({"errors": [{"type": "NOT_FOUND", "message": "x"}, {"type": null, "message": "y"}, {"message": "z"}]})");
    EXPECT_FALSE(failed.data);
    ASSERT_TRUE(failed.errors);
    ASSERT_EQ(failed.errors->size(), 3u);
    EXPECT_EQ((*failed.errors)[0].type, "NOT_FOUND");
    EXPECT_EQ((*failed.errors)[1].type, std::nullopt);
    EXPECT_EQ((*failed.errors)[2].type, std::nullopt);

    // Neither part has to be present, so a caller can't conclude from missing errors that there is
    // data.
    const auto nothing = wire::decode<ViewerReply>(R"({"data": null})");
    EXPECT_FALSE(nothing.data || nothing.errors);

    // A present data object must be complete: an empty or null viewer is malformed, unlike data
    // that is itself null. The last entries are not JSON objects at all, such as an HTML error
    // page or a text cut off in the middle.
    for (const char* body :
        {R"({"data": {"viewer": {}}})", R"({"data": {"viewer": {"login": 5}}})", R"({"data": {"viewer": null}})",
            R"({"errors": [{"type": "NOT_FOUND"}]})", R"({"errors": {"message": "x"}})",
            R"({"errors": [{"message": "x", "type": 3}]})", "[]", "", "<html>Bad gateway</html>", R"({"data": )"})
        EXPECT_TRUE(malformed<ViewerReply>(body)) << body;
}

TEST(WireFormats, CalendarChain)
{
    const auto reply = wire::decode<CalendarReply>(R"({"data": {"user": {"contributionsCollection": {
        "contributionCalendar": {"totalContributions": 3, "weeks": [
            {"contributionDays": [{"date": "2024-05-01", "contributionCount": 3, "weekday": 3}]},
            {"contributionDays": []}]}}}}})");
    ASSERT_TRUE(reply.data && reply.data->user);
    const auto& weeks = reply.data->user->contributionsCollection.contributionCalendar.weeks;
    ASSERT_EQ(weeks.size(), 2u);
    ASSERT_EQ(weeks[0].contributionDays.size(), 1u);
    EXPECT_EQ(weeks[0].contributionDays[0].date, "2024-05-01");
    EXPECT_EQ(weeks[0].contributionDays[0].contributionCount, 3);
    EXPECT_TRUE(weeks[1].contributionDays.empty());

    // A null user is a valid answer, kept apart from a malformed one so that it can be told from a
    // broken reply.
    const auto noUser = wire::decode<CalendarReply>(R"({"data": {"user": null}})");
    ASSERT_TRUE(noUser.data);
    EXPECT_FALSE(noUser.data->user);

    const std::string days = R"({"data": {"user": {"contributionsCollection": {"contributionCalendar": {"weeks":
        [{"contributionDays": [DAY]}]}}}}})";
    const auto withDay = [&](const std::string& day) {
        // Works on a copy, so the template keeps its placeholder for the next call. The search is
        // case-sensitive and therefore passes over the "Day" in contributionDays.
        auto body = days;
        return body.replace(body.find("DAY"), 3, day);
    };
    // 30 February does not exist, yet the body decodes: the date stays text here and is not
    // validated.
    EXPECT_FALSE(malformed<CalendarReply>(withDay(R"({"date": "2024-02-30", "contributionCount": 0})")));
    for (const char* day :
        {R"({"date": "2024-05-01", "contributionCount": "3"})", R"({"date": "2024-05-01", "contributionCount": 1.5})",
            R"({"date": "2024-05-01"})", R"({"date": 20240501, "contributionCount": 1})", "null"})
        EXPECT_TRUE(malformed<CalendarReply>(withDay(day))) << day;
    // A user without the calendar is malformed, whereas a null user was accepted above.
    EXPECT_TRUE(malformed<CalendarReply>(R"({"data": {"user": {"contributionsCollection": {}}}})"));
}

TEST(WireFormats, SearchPage)
{
    const auto empty = wire::decode<SearchResponse>(R"({"total_count": 0, "incomplete_results": true, "items": []})");
    EXPECT_EQ(empty.total_count, 0);
    EXPECT_TRUE(empty.incomplete_results);
    EXPECT_TRUE(empty.items.empty());

    const auto plain = wire::decode<SearchResponse>(page(item()));
    ASSERT_EQ(plain.items.size(), 1u);
    const auto& hit = plain.items[0];
    EXPECT_EQ(hit.node_id, "PR_1");
    EXPECT_EQ(hit.number, 7);
    EXPECT_EQ(hit.title, "Fix");
    // The address is taken over as text without being parsed.
    EXPECT_EQ(hit.html_url, "not a url");
    EXPECT_EQ(hit.repository_url, "https://api.github.com/repos/octo/cat");
    // A missing draft flag stays distinct from false.
    EXPECT_EQ(hit.draft, std::nullopt);
    // Midnight of that day is 1714521600, and 12:34:56 adds 45296 seconds.
    EXPECT_EQ(hit.created_at, instantFromUnixSeconds(1714566896));
    EXPECT_FALSE(hit.pull_request);

    const auto merged = wire::decode<SearchResponse>(page(item(
        R"("created_at": "2024-05-01T12:34:56+02:00", "draft": true,
           "pull_request": {"url": "x", "merged_at": "2024-05-02T00:00:00Z"})")));
    // The +02:00 offset is applied: the result lies 7200 seconds before the same clock time in
    // UTC.
    EXPECT_EQ(merged.items[0].created_at, instantFromUnixSeconds(1714559696));
    EXPECT_EQ(merged.items[0].draft, true);
    ASSERT_TRUE(merged.items[0].pull_request);
    EXPECT_EQ(merged.items[0].pull_request->merged_at, instantFromUnixSeconds(1714608000));

    // An empty link object and a null merge time both mean a pull request that is not merged. The
    // link itself must still be present, since a plain hit has none.
    for (const char* link : {R"("pull_request": {})", R"("pull_request": {"merged_at": null})"}) {
        const auto open
            = wire::decode<SearchResponse>(page(item(std::string(R"("created_at": "2024-05-01T12:34:56Z", )") + link)));
        ASSERT_TRUE(open.items[0].pull_request) << link;
        EXPECT_EQ(open.items[0].pull_request->merged_at, std::nullopt) << link;
    }

    // One bad item spoils the whole page, as the trailing 5 shows. Timestamps must be text with a
    // T and whole seconds, so a number, a space or a fraction is refused. The last body holds the
    // byte FF, which is not valid UTF-8 and is refused even in an otherwise ignored member.
    for (const std::string& body : {std::string(R"({"total_count": 0, "items": []})"),
             std::string(R"({"total_count": "0", "incomplete_results": false, "items": []})"),
             std::string(R"({"total_count": 0, "incomplete_results": false, "items": {}})"),
             page(item(R"("created_at": null)")), page(item(R"("created_at": 1714566896)")),
             page(item(R"("created_at": "2024-05-01T12:34:56.123Z")")),
             page(item(R"("created_at": "2024-05-01 12:34:56")")),
             page(item(R"("created_at": "2024-05-01T12:34:56Z", "draft": "no")")),
             page(item(R"("created_at": "2024-05-01T12:34:56Z", "pull_request": {"merged_at": "yesterday"}})")),
             page(item() + ", 5"),
             std::string("{\"total_count\": 0, \"incomplete_results\": false, \"items\": [], \"x\": \"\xFF\"}")})
        EXPECT_TRUE(malformed<SearchResponse>(body)) << body;
}

TEST(WireFormats, DeepNestingIsRefusedNotRecursed)
{
    // The brackets balance, so the text is proper JSON and only its depth is unusual. A decoder
    // that called itself once per level could run out of stack at 100000 levels; here it has to
    // end in the ordinary error.
    const std::string deep = R"({"data": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_TRUE(malformed<ViewerReply>(deep));
}
