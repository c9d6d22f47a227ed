/*
 * Checks the JSON form of the cached sync state and of single cached days, in both directions.
 * Writing goes through toJson and dump, reading through json::parse and fromJson, and the expected
 * strings fix the key names, the omission of absent values and the time unit. Missing or null keys
 * fall back to defaults, while a value of the wrong type makes fromJson throw DecodingError.
 */
#include <gtest/gtest.h>

#include "cache/CachedDay.h"
#include "cache/CalendarSource.h"
#include "cache/SyncState.h"

using namespace vesk;

namespace {

// The text has to be valid JSON, so that a DecodingError seen by a test comes from fromJson and
// not from the parser.
SyncState decoded(const char* text)
{
    return SyncState::fromJson(json::parse(text));
}

} // namespace

TEST(CalendarSource, TextFormsAndLabels)
{
    EXPECT_EQ(enumFromText<CalendarSource>("graphQL"), CalendarSource::graphQL);
    // The lookup is case-sensitive, so a differently cased name is no match.
    EXPECT_EQ(enumFromText<CalendarSource>("GraphQL"), std::nullopt);
    EXPECT_EQ(enumFromText<CalendarSource>("profilePage"), CalendarSource::profilePage);
    EXPECT_EQ(label(CalendarSource::profilePage), "GitHub profile page (unofficial)");
    EXPECT_EQ(label(CalendarSource::graphQL), "GitHub GraphQL API");
}

TEST(SyncState, DefaultWritesOnlyFlagAndCheckpoints)
{
    // Optional members without a value are left out, not written as null. The exact string also
    // depends on dump() writing the keys in sorted order.
    EXPECT_EQ(SyncState().toJson().dump(), R"({"pullRequestCheckpoints":{},"pullRequestResultsIncomplete":false})");
}

TEST(SyncState, InstantsAreSecondsSince2001)
{
    SyncState state;
    state.lastCalendarSync = instantFromReferenceSeconds(0);
    state.lastPullRequestSync = *parseISO8601("2001-01-02T00:00:00Z");
    state.pullRequestCoverageStart = instantFromUnixSeconds(1709647629.25);
    state.pullRequestCheckpoints["token-1"] = *parseISO8601("2001-01-02T00:00:00Z");
    const auto j = state.toJson();
    EXPECT_TRUE(j["lastCalendarSync"].is_number());
    EXPECT_EQ(j["lastCalendarSync"].get<double>(), 0.0);
    EXPECT_EQ(j["lastPullRequestSync"].get<double>(), 86400.0);
    // 978307200 is the Unix time of 2001-01-01T00:00:00Z, so the expected number is 731340429.25.
    // The quarter second is exact in binary, which allows a plain equality check.
    EXPECT_EQ(j["pullRequestCoverageStart"].get<double>(), 1709647629.25 - 978307200);
    EXPECT_EQ(j["pullRequestCheckpoints"]["token-1"].get<double>(), 86400.0);
    EXPECT_EQ(decoded(R"({"lastCalendarSync": 86400})").lastCalendarSync, *parseISO8601("2001-01-02T00:00:00Z"));
}

TEST(SyncState, FullStateRoundTripsThroughCompactText)
{
    SyncState state;
    state.login = "Octo/Cat\"quoted\"";
    state.calendarSource = CalendarSource::graphQL;
    state.lastCalendarSync = instantFromUnixSeconds(1714566896.123456);
    state.lastPullRequestSync = instantFromUnixSeconds(1714566000);
    state.pullRequestCoverageStart = instantFromUnixSeconds(900000000.5); // before 2001: negative seconds
    state.pullRequestResultsIncomplete = true;
    state.lastFullPullRequestSync = instantFromUnixSeconds(1714560000);
    state.pullRequestCheckpoints = {{"a", instantFromUnixSeconds(1714000000)}, {"b", instantFromUnixSeconds(1.5)}};
    const auto text = state.toJson().dump();
    // This works only because no text in the state contains a space; the quotes and slash in the
    // login are there to exercise escaping.
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos);
    EXPECT_EQ(decoded(text.c_str()), state);
}

TEST(SyncState, ReadingToleratesMissingAndNullKeys)
{
    for (const char* text :
        {"{}", R"({"login":null,"pullRequestResultsIncomplete":null,"pullRequestCheckpoints":null})",
            R"({"unknown":{"nested":[1]},"lastCalendarSync":null})"})
        EXPECT_EQ(decoded(text), SyncState()) << text;
    EXPECT_EQ(decoded(R"({"login":"octo"})").login, "octo");
    EXPECT_FALSE(decoded(R"({"login":"octo"})").pullRequestResultsIncomplete);
}

TEST(SyncState, WrongTypesOrUnknownSourceMakeTheStateUnreadable)
{
    // One bad member is enough to refuse the whole object. Nothing is converted: 1 is not accepted
    // as a boolean, nor a date string as an instant.
    for (const char* text : {R"({"calendarSource":"GraphQL"})", R"({"calendarSource":"website"})",
             R"({"lastCalendarSync":"2024-01-01"})", R"({"pullRequestResultsIncomplete":1})",
             R"({"pullRequestCheckpoints":[]})", R"({"pullRequestCheckpoints":{"a":"x"}})", R"({"login":5})", "[]"})
        EXPECT_THROW(decoded(text), DecodingError) << text;
}

TEST(CachedDay, JsonOmitsAbsentCount)
{
    const CachedDay withCount {"steps", "2024-03-05", 12};
    EXPECT_EQ(withCount.toJson().dump(), R"({"count":12,"day":"2024-03-05","seriesID":"steps"})");
    EXPECT_EQ(CachedDay::fromJson(withCount.toJson()), withCount);
    // The day is kept as plain text and is not checked to be a date.
    const CachedDay without {"steps", "any text", std::nullopt};
    EXPECT_FALSE(without.toJson().contains("count"));
    EXPECT_EQ(CachedDay::fromJson(json::parse(R"({"seriesID":"steps","day":"any text"})")), without);
    EXPECT_THROW(CachedDay::fromJson(json::parse(R"({"day":"x"})")), DecodingError);
    // A fractional count is refused, not rounded to 1 or 2.
    EXPECT_THROW(CachedDay::fromJson(json::parse(R"({"seriesID":"s","day":"x","count":1.5})")), DecodingError);
}
