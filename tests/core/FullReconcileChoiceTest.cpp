/*
 * Tests when SyncCoordinator::needsFullReconcile asks for a full pull request reconcile. Apart
 * from the empty state, each row starts from a state that passes and changes the fields or the
 * token list under test, so the expected value shows what that change decides. All rows share one
 * history start and one clock value.
 */
#include <gtest/gtest.h>

#include "sync/SyncCoordinator.h"

using namespace vesk;

namespace {

const Instant kNow = instantFromUnixSeconds(1'714'564'800); // 2024-05-01T12:00:00Z
// 395 days of 86400 s each; the coverage rows move one second after it or one day before it.
const Instant kHistoryStart = kNow - Seconds {395 * 86400.0};

// A state after a full reconcile `age` seconds ago that covered the history and saw token "a".
SyncState reconciled(double age)
{
    SyncState state;
    state.login = "octo";
    state.lastFullPullRequestSync = kNow - Seconds {age};
    state.pullRequestCoverageStart = kHistoryStart;
    // Fixed at ten minutes old whatever the age, so the age rows vary only
    // lastFullPullRequestSync.
    state.pullRequestCheckpoints = {{"a", kNow - Seconds {600}}};
    return state;
}

} // namespace

TEST(FullReconcileChoice, FirstReasonThatHolds)
{
    const std::vector one {AccessToken("a", "github_pat_a")};
    const std::vector two {AccessToken("a", "github_pat_a"), AccessToken("b", "github_pat_b")};
    struct Case {
        const char* name;
        SyncState state;
        std::vector<AccessToken> tokens;
        bool full;
    };
    auto noFull = reconciled(60);
    noFull.lastFullPullRequestSync.reset();
    auto noCoverage = reconciled(60);
    noCoverage.pullRequestCoverageStart.reset();
    auto coverageLater = reconciled(60);
    // Leaves one second of history uncovered, which is already enough to need a full reconcile.
    coverageLater.pullRequestCoverageStart = kHistoryStart + Seconds {1};
    auto coverageEarlier = reconciled(60);
    coverageEarlier.pullRequestCoverageStart = kHistoryStart - Seconds {86400};
    auto incompleteOtherLogin = reconciled(60);
    incompleteOtherLogin.pullRequestResultsIncomplete = true;
    incompleteOtherLogin.login = "alice";
    // Matches no token in either list; extra checkpoints are harmless, only a listed token without
    // one matters.
    incompleteOtherLogin.pullRequestCheckpoints["gone"] = kNow;

    // The age limit is inclusive: 86399 s passes, 86400 s, one whole day, does not.
    const std::vector<Case> cases {
        {"fresh state", SyncState {}, one, true},
        {"no last full reconcile", noFull, one, true},
        {"no coverage", noCoverage, one, true},
        {"coverage a second after the history start", coverageLater, one, true},
        {"coverage before the history start", coverageEarlier, one, false},
        {"last full 86399 s ago", reconciled(86399), one, false},
        {"last full 86400 s ago", reconciled(86400), one, true},
        {"a verified token without a checkpoint", reconciled(60), two, true},
        {"incomplete flag, stored login and unknown checkpoints do not count", incompleteOtherLogin, one, false},
        {"no verified token has nothing to miss", reconciled(60), {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncCoordinator::needsFullReconcile(c.state, c.tokens, kHistoryStart, kNow), c.full) << c.name;
}
