/*
 * Covers the values that go into a sync and come out of it: the request with its tokens, the
 * report with its errors, and the progress stages. A request filters its tokens on construction, a
 * report is filled member by member and then asked for its rate-limit reset, and stages are turned
 * into display labels. Equality is tested closely, down to error payloads and the case of owner
 * names.
 */
#include <gtest/gtest.h>

#include "sync/SyncProgress.h"
#include "sync/SyncReport.h"
#include "sync/SyncRequest.h"

using namespace vesk;

namespace {

// 2024-05-01T00:00:00Z.
const Instant kNow = instantFromUnixSeconds(1'714'521'600);

SyncRequest request(std::vector<AccessToken> tokens)
{
    return SyncRequest("octo", std::move(tokens), TimeZone::utc(), kNow, 395);
}

} // namespace

TEST(SyncRequest, DropsEmptyTokensAndKeepsTheRestInOrder)
{
    // Only a token whose value is the empty string is dropped. A single space is kept untrimmed,
    // and two tokens may share the ID "b".
    const auto r = request({{"a", ""}, {"b", "ghp_x"}, {"c", " "}, {"b", "ghp_y"}});
    EXPECT_EQ(r.tokens(), (std::vector<AccessToken> {{"b", "ghp_x"}, {"c", " "}, {"b", "ghp_y"}}));
    EXPECT_EQ(r.login(), "octo");
    EXPECT_EQ(r.timeZone(), TimeZone::utc());
    EXPECT_EQ(r.now(), kNow);
    EXPECT_EQ(r.historyDays(), 395);
    EXPECT_EQ(SyncRequest(" Octo ", std::vector<AccessToken> {}, TimeZone::utc(), kNow, 0).login(), " Octo ");
}

TEST(SyncRequest, FromOneOptionalToken)
{
    const auto zone = TimeZone::utc();
    EXPECT_TRUE(SyncRequest("octo", std::optional<std::string> {}, zone, kNow, 1).tokens().empty());
    EXPECT_TRUE(SyncRequest("octo", std::optional<std::string> {""}, zone, kNow, 1).tokens().empty());
    // A lone token has no ID of its own, so it is filed under "default".
    EXPECT_EQ(SyncRequest("octo", std::optional<std::string> {"ghp_1"}, zone, kNow, 1).tokens(),
        (std::vector<AccessToken> {{"default", "ghp_1"}}));
}

TEST(SyncReport, RateLimitResetLooksAtCalendarThenPullRequestErrors)
{
    const auto t = instantFromUnixSeconds(5000);
    SyncReport report;
    EXPECT_EQ(report.rateLimitReset(), std::nullopt);

    report.calendarError = GitHubError::rateLimited(t);
    EXPECT_EQ(report.rateLimitReset(), t);

    // An error of another kind does not stop the lookup, so the pull request error gets its turn.
    report.calendarError = GitHubError::offline();
    report.pullRequestError = GitHubError::rateLimited(t);
    EXPECT_EQ(report.rateLimitReset(), t);

    // The first rateLimited decides, even without a reset time.
    report.calendarError = GitHubError::rateLimited();
    // pullRequestError still holds t from the step above, so an empty result shows that the lookup
    // stopped at the calendar error.
    EXPECT_EQ(report.rateLimitReset(), std::nullopt);

    SyncReport tokensOnly;
    // Errors of single tokens are not consulted for the reset time.
    tokensOnly.tokenErrors.emplace("a", GitHubError::rateLimited(t));
    EXPECT_EQ(tokensOnly.rateLimitReset(), std::nullopt);
}

TEST(SyncReport, StartsEmptyAndComparesByContent)
{
    SyncReport fresh;
    EXPECT_EQ(fresh.login, "");
    EXPECT_FALSE(fresh.tokenVerified);
    EXPECT_FALSE(fresh.calendarError || fresh.pullRequestError || fresh.pullRequestSyncMode);

    SyncReport a;
    a.verifiedTokenIDs.insert("x");
    a.verifiedTokenIDs.insert("y");
    SyncReport b;
    // Inserted in the opposite order to show that the order does not affect equality.
    b.verifiedTokenIDs.insert("y");
    b.verifiedTokenIDs.insert("x");
    EXPECT_EQ(a, b);
    b.pullRequestSyncMode = PullRequestSyncMode::changesOnly;
    EXPECT_NE(a, b);

    a = b;
    a.tokenErrors.emplace("t", GitHubError::http(502));
    b.tokenErrors.emplace("t", GitHubError::http(503));
    EXPECT_NE(a, b);
    a.tokenOwners["t"] = "Octo";
    // The copy clears the earlier 502/503 difference, so only the case of the owner name can make
    // the two unequal below.
    b = a;
    b.tokenOwners["t"] = "octo";
    EXPECT_NE(a, b);
}

TEST(SyncStage, LabelsAndProgress)
{
    // The expected list follows the order of allCases, so reordering or adding a stage has to be
    // matched here.
    std::vector<std::string_view> labels;
    for (const auto stage : allCases<SyncStage>())
        labels.push_back(label(stage));
    EXPECT_EQ(labels,
        (std::vector<std::string_view> {"Checking tokens\u2026", "Updating calendar\u2026", "Fetching recent PRs\u2026",
            "Loading older PRs\u2026", "Fetching PR changes\u2026"}));
    EXPECT_NE((SyncProgress {SyncStage::updatingCalendar, false}), (SyncProgress {SyncStage::updatingCalendar, true}));
    EXPECT_EQ((SyncProgress {SyncStage::checkingTokens, true}), (SyncProgress {SyncStage::checkingTokens, true}));
    EXPECT_EQ(enumText(PullRequestSyncMode::fullReconcile), "fullReconcile");
}
