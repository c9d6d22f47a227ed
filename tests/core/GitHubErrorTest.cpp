
/*
 * Pins the fixed texts and the equality rules of access tokens and GitHub errors. A token's kind
 * comes from its prefix and has an exact text form for storage as JSON. Errors have two texts, a
 * short what() and a readable message(), and only the rate limit message with a reset time depends
 * on locale and time zone. The time cases therefore run one instant through several zones and
 * locales, with and without explicit arguments.
 */
#include <gtest/gtest.h>

#include "github/GitHubError.h"
#include "model/AccessToken.h"
#include "model/Cancelled.h"
#include "support/ScopedEnv.h"
#include "text/Json.h"
#include "text/TimeText.h"

using namespace vesk;

TEST(AccessToken, KindIsReadOffThePrefixAlone)
{
    EXPECT_EQ(AccessToken::kindOf("github_pat_"), AccessToken::Kind::fineGrained);
    EXPECT_EQ(AccessToken::kindOf("github_pat_11ABCDEF_xyz"), AccessToken::Kind::fineGrained);
    // The prefix is compared by exact case from the first character, so an upper-case spelling or
    // a leading space makes the token classic. Classic is also the answer for text that fits no
    // known prefix, even for an empty one.
    EXPECT_EQ(AccessToken::kindOf("GITHUB_PAT_11ABC"), AccessToken::Kind::classic);
    EXPECT_EQ(AccessToken::kindOf(" github_pat_11ABC"), AccessToken::Kind::classic);
    EXPECT_EQ(AccessToken::kindOf("ghp_abc"), AccessToken::Kind::classic);
    EXPECT_EQ(AccessToken::kindOf(""), AccessToken::Kind::classic);
    EXPECT_EQ(AccessToken("a", "github_pat_x").kind(), AccessToken::Kind::fineGrained);
}

TEST(AccessToken, KindTextFormAndEquality)
{
    EXPECT_EQ(enumFromText<AccessToken::Kind>("fineGrained"), AccessToken::Kind::fineGrained);
    EXPECT_EQ(enumFromText<AccessToken::Kind>("classic"), AccessToken::Kind::classic);
    // Text forms match by exact case. An unknown text gives nullopt here, while json::decode turns
    // it into a DecodingError.
    EXPECT_EQ(enumFromText<AccessToken::Kind>("FineGrained"), std::nullopt);
    EXPECT_EQ(enumFromText<AccessToken::Kind>(""), std::nullopt);
    EXPECT_EQ(json::encode(AccessToken::Kind::fineGrained), Json("fineGrained"));
    EXPECT_THROW(json::decode<AccessToken::Kind>(Json("Classic")), DecodingError);

    EXPECT_EQ(AccessToken("a", "v"), AccessToken("a", "v"));
    EXPECT_NE(AccessToken("a", "v"), AccessToken("b", "v"));
    // Both the identifier and the value take part in equality, so a replaced value under the same
    // identifier is a different token.
    EXPECT_NE(AccessToken("a", "v"), AccessToken("a", "w"));
}

TEST(GitHubError, EveryCaseHasItsMessage)
{
    const auto zone = *TimeZone::named("UTC");
    const std::vector<std::pair<GitHubError, std::string>> cases {
        {GitHubError::tokenOwnerMismatch("alice", "bob"),
            "The token belongs to bob, not alice. PR data is not counted."},
        {GitHubError::rateLimited(), "GitHub rate limit reached. Retrying later."},
        {GitHubError::http(500), "GitHub returned HTTP 500."},
        {GitHubError::http(-1), "GitHub returned HTTP -1."},
        {GitHubError::invalidLogin(), "That is not a valid GitHub username."},
        {GitHubError::notFound(), "GitHub could not find that account."},
        {GitHubError::unauthorized(), "GitHub rejected the token. Check it has not expired or been revoked."},
        {GitHubError::malformedResponse(), "GitHub returned data Veskograph could not read."},
        {GitHubError::offline(), "GitHub is unreachable. Showing cached data."},
    };
    // None of these cases carries a time, so the call without arguments must give the same text as
    // the call with a locale and zone.
    for (const auto& [error, message] : cases) {
        EXPECT_EQ(error.message("en_US", zone), message) << error.what();
        EXPECT_EQ(error.message(), message) << error.what();
    }
}

TEST(GitHubError, RateLimitedMessageShowsTheResetAsAShortTimeInTheZone)
{
    // 2024-05-01T12:05:00Z
    const auto reset = instantFromUnixSeconds(1714565100);
    // 12:05 UTC on 1 May is 8:05 in New York (UTC-4) and 14:05 in Berlin (UTC+2), so each
    // expectation also proves that summer time is applied.
    const auto error = GitHubError::rateLimited(reset);
    // ICU puts a narrow no-break space before the day period in US English.
    EXPECT_EQ(
        error.message("en_US", *TimeZone::named("UTC")), "GitHub rate limit reached. Retrying after 12:05\u202FPM.");
    EXPECT_EQ(error.message("en_US", *TimeZone::named("America/New_York")),
        "GitHub rate limit reached. Retrying after 8:05\u202FAM.");
    EXPECT_EQ(
        error.message("de_DE", *TimeZone::named("Europe/Berlin")), "GitHub rate limit reached. Retrying after 14:05.");
    // The offset comes from the system tzdata: Mexico City has had no summer time since 2022 (UTC-6 in May).
    EXPECT_EQ(text::shortTimeText(reset, *TimeZone::named("America/Mexico_City"), "en_US"), "6:05\u202FAM");
    // Without arguments: the current zone (from $TZ) and locale (LANG=en_US.UTF-8 in the tests).
    const auto current = [&] {
        // The variable has to be set while message() runs; the lambda ends its scope right after
        // the text is built.
        const vesk::testing::ScopedEnv berlin("TZ", "Europe/Berlin");
        return error.message();
    }();
    // The default locale depends on the environment of the run, so the US form is compared only
    // where it applies.
    if (text::defaultLocaleID() == "en_US") {
        EXPECT_EQ(current, "GitHub rate limit reached. Retrying after 2:05\u202FPM.");
    }
}

TEST(GitHubError, ShortTimeSurvivesInstantsFarOutOfRange)
{
    const auto zone = *TimeZone::named("Europe/Berlin");
    // Only a non-empty text is required, not a particular one. 1e12 s already lies more than
    // 31,000 years after 1970, and the infinite value has no calendar date at all.
    for (const double seconds : {1e300, -1e300, 1e12, std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(text::shortTimeText(instantFromUnixSeconds(seconds), zone, "en_US").empty());
}

TEST(GitHubError, EqualityComparesCaseAndPayload)
{
    const auto t = instantFromUnixSeconds(1000);
    EXPECT_EQ(GitHubError::rateLimited(), GitHubError::rateLimited());
    EXPECT_EQ(GitHubError::rateLimited(t), GitHubError::rateLimited(t));
    EXPECT_NE(GitHubError::rateLimited(t), GitHubError::rateLimited());
    // One second of difference in the reset time is enough to make two errors unequal.
    EXPECT_NE(GitHubError::rateLimited(t), GitHubError::rateLimited(instantFromUnixSeconds(1001)));
    EXPECT_NE(GitHubError::http(502), GitHubError::http(503));
    EXPECT_EQ(GitHubError::offline(), GitHubError::offline());
    EXPECT_NE(GitHubError::offline(), GitHubError::notFound());
    EXPECT_EQ(GitHubError::tokenOwnerMismatch("a", "b"), GitHubError::tokenOwnerMismatch("a", "b"));
    // The two logins have fixed roles, expected and actual, so swapping them gives another error.
    EXPECT_NE(GitHubError::tokenOwnerMismatch("a", "b"), GitHubError::tokenOwnerMismatch("b", "a"));
    // The case name, not the readable message, which is why the tables above can use what() as a
    // failure label.
    EXPECT_STREQ(GitHubError::malformedResponse().what(), "malformedResponse");
    EXPECT_STREQ(Cancelled().what(), "cancelled");
}
