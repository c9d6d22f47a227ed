/*
 * Covers the decisions behind the account and token display: which login is in use, what state a
 * token is in, how the connection is worded and when a refresh may start. TokenState::resolve
 * combines a token's saved owner, the current account and an optional sync report; the tests feed
 * it each source in turn and compare whole states. RefreshGate is tested as one sequence of calls,
 * because each result depends on the ones before.
 */
#include <gtest/gtest.h>

#include "model/AccountResolver.h"
#include "model/ConnectionLabel.h"
#include "model/RefreshGate.h"
#include "model/TokenState.h"
#include "sync/SyncReport.h"

using namespace vesk;

namespace {

// Marks t1 as checked but neither verified nor failed; each test then adds the outcome it needs.
// The login says which account the report is about.
SyncReport reportFor(const std::string& login)
{
    SyncReport report;
    report.login = login;
    report.checkedTokenIDs = {"t1"};
    return report;
}

} // namespace

TEST(AccountResolver, FirstNonEmptyOwnerElseFallback)
{
    EXPECT_EQ(AccountResolver::account({std::nullopt, "", "octo"}, "someone"), "octo");
    EXPECT_EQ(AccountResolver::account({std::nullopt, ""}, "someone"), "someone");
    EXPECT_EQ(AccountResolver::account({}, ""), "");
    // A space counts as non-empty: the owner is neither trimmed nor skipped.
    EXPECT_EQ(AccountResolver::account({" "}, "x"), " ");
    EXPECT_TRUE(AccountResolver::same("Octo", "octo"));
    EXPECT_FALSE(AccountResolver::same("octo", "octo2"));
}

TEST(TokenState, WithoutAReportTheSavedOwnerDecides)
{
    // Owner and account are compared without regard to case, and the state keeps the saved
    // spelling "Octo".
    EXPECT_EQ(TokenState::resolve("t1", "Octo", "octo", std::nullopt), TokenState::counted("Octo"));
    EXPECT_EQ(TokenState::resolve("t1", "other", "octo", std::nullopt), TokenState::otherOwner("other"));
    EXPECT_EQ(TokenState::resolve("t1", std::nullopt, "octo", std::nullopt), TokenState::checking());
    // With an empty account there is nothing to compare the saved owner with, so the token stays
    // in checking.
    EXPECT_EQ(TokenState::resolve("t1", "octo", "", std::nullopt), TokenState::checking());
}

TEST(TokenState, ReportRows)
{
    const auto offline = GitHubError::offline();
    struct Case {
        std::optional<GitHubError> error;
        bool verified;
        std::optional<std::string> savedOwner;
        std::string reportLogin;
        TokenState expected;
    };
    // The account is "octo" throughout, so the row with report login "Octo" also shows that
    // reports are matched without regard to case. The two offline rows differ only in the saved
    // owner: "octo" gives unavailable with true, no owner gives false. A verified token without a
    // known owner takes the account's name.
    const std::vector<Case> cases {
        {GitHubError::unauthorized(), false, "octo", "octo", TokenState::rejected()},
        {GitHubError::tokenOwnerMismatch("octo", "mona"), false, "octo", "Octo", TokenState::otherOwner("mona")},
        {offline, false, "octo", "octo", TokenState::unavailable(offline.message(), true)},
        {offline, false, std::nullopt, "octo", TokenState::unavailable(offline.message(), false)},
        {std::nullopt, true, std::nullopt, "octo", TokenState::counted("octo")},
        // A report of another account is ignored; the saved owner decides.
        {GitHubError::unauthorized(), false, "octo", "mona", TokenState::counted("octo")},
        // Checked but neither verified nor failed.
        {std::nullopt, false, "other", "octo", TokenState::otherOwner("other")},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new report for each row keeps errors and verified IDs from leaking into the next one;
        // the index printed on failure identifies the row.
        auto report = reportFor(cases[i].reportLogin);
        if (cases[i].error)
            report.tokenErrors.emplace("t1", *cases[i].error);
        if (cases[i].verified)
            report.verifiedTokenIDs.insert("t1");
        EXPECT_EQ(TokenState::resolve("t1", cases[i].savedOwner, "octo", report), cases[i].expected) << i;
    }
    auto verified = reportFor("octo");
    verified.verifiedTokenIDs.insert("t1");
    // The owner named by the report supplies the displayed spelling, so the result is "OCTO" and
    // not the account's "octo".
    verified.tokenOwners["t1"] = "OCTO";
    EXPECT_EQ(TokenState::resolve("t1", std::nullopt, "octo", verified), TokenState::counted("OCTO"));
}

TEST(TokenState, DerivedValues)
{
    const auto cached = TokenState::unavailable("GitHub is unreachable. Showing cached data.", true);
    // An unavailable token can count and be a problem at once: the second argument alone decides
    // whether it counts.
    EXPECT_TRUE(cached.counts());
    EXPECT_TRUE(cached.isProblem());
    EXPECT_FALSE(cached.owner());
    EXPECT_EQ(cached.summary(), "Not checked: GitHub is unreachable. Showing cached data.");
    EXPECT_EQ(TokenState::unavailable("x", false).summary(), "Not checked: x");
    EXPECT_FALSE(TokenState::unavailable("x", false).counts());
    EXPECT_EQ(TokenState::counted("octo").summary(), "Owned by @octo, counted");
    EXPECT_EQ(TokenState::counted("octo").owner(), "octo");
    EXPECT_EQ(TokenState::otherOwner("mona").summary(), "Belongs to @mona, not counted");
    EXPECT_EQ(TokenState::checking().summary(), "Checking\u2026");
    EXPECT_EQ(TokenState::rejected().summary(), "Rejected by GitHub, not counted");
    EXPECT_FALSE(TokenState::checking().isProblem());
    EXPECT_FALSE(TokenState::rejected().counts());
    // The flag does not show in the summary but does take part in equality.
    EXPECT_NE(TokenState::unavailable("x", true), TokenState::unavailable("x", false));
}

TEST(ConnectionLabel, Wording)
{
    EXPECT_EQ(ConnectionLabel::describe(0, 0, 0), "Public profile (username only)");
    EXPECT_EQ(ConnectionLabel::describe(0, 0, 2), "Checking tokens\u2026");
    // The third number matters only while the first two are zero: here three are pending, yet the
    // label speaks of the one fine-grained token.
    EXPECT_EQ(ConnectionLabel::describe(1, 0, 3), "Fine-grained tokens (1)");
    // The number shown is the sum of both kinds, 2 + 1 = 3.
    EXPECT_EQ(ConnectionLabel::describe(2, 1, 0), "Fine-grained + classic tokens (3)");
    EXPECT_EQ(ConnectionLabel::describe(0, 2, 0), "Classic tokens (2)");
    // With no token of either kind the wording falls back to the fine-grained form.
    EXPECT_EQ(ConnectionLabel::source(0, 0), "your fine-grained tokens");
    EXPECT_EQ(ConnectionLabel::source(3, 0), "your fine-grained tokens");
    EXPECT_EQ(ConnectionLabel::source(1, 1), "your tokens");
    EXPECT_EQ(ConnectionLabel::source(0, 2), "your classic tokens");
}

TEST(RefreshGate, OneRerunForAnyNumberOfRequests)
{
    RefreshGate gate;
    // Finishing an idle gate is harmless: it asks for no rerun and leaves the gate equal to a new
    // one.
    EXPECT_FALSE(gate.finish());
    EXPECT_EQ(gate, RefreshGate {});
    EXPECT_TRUE(gate.request());
    // Only the first request gets true and may start the work. Later ones, however many, merge
    // into a single pending rerun.
    EXPECT_FALSE(gate.request());
    EXPECT_FALSE(gate.request());
    EXPECT_TRUE(gate.hasPending());
    // True means run once more. The pending mark is used up but the gate stays running, so the
    // caller owes another finish() after the rerun; that one returns false and frees the gate.
    EXPECT_TRUE(gate.finish());
    EXPECT_TRUE(gate.isRunning());
    EXPECT_FALSE(gate.hasPending());
    EXPECT_FALSE(gate.finish());
    EXPECT_FALSE(gate.isRunning());
}
