/*
 * Checks how the client turns a time window into pull request searches: paging, halving of
 * overfull windows, merging of results, error mapping and rate limiting. The tests load pull
 * requests into the simulated GitHub, run a search and compare the fetched ids with a filter
 * applied to the same set, then inspect the logged queries. Client, limiter and server share a
 * fake clock that the limiter's sleeper advances, so waits of minutes or an hour pass at once and
 * show up as exact differences in time. Only the stop test uses a second client on the real clock,
 * to interrupt a real sleep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "e2e/GitHubClientFixture.h"
#include "github/SteadySleep.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

using Fault = SimulatedGitHub::SearchFault;

// Adds a fixed origin for pull request times and readers for the request log. The origin is
// independent of the fake clock, so the query texts expected in the tests don't change when a wait
// moves that clock.
struct PullRequestSearchTest : GitHubClientFixture {
    // Whole seconds, as GitHub's times are.
    Instant start = instantFromUnixSeconds(1'690'000'000);

    // An instant relative to start, which is 2023-07-22T04:26:40Z. Negative offsets are used too,
    // for work from before the origin.
    Instant at(double seconds) const { return start + Seconds {seconds}; }

    // The logged search requests in the order they came. Other API paths are dropped, so counts
    // and positions refer to searches alone.
    std::vector<FakeGitHub::Request> searches() const
    {
        auto all = server.requests(FakeGitHub::Host::api);
        std::erase_if(all, [](const auto& r) { return r.path != "/search/issues"; });
        return all;
    }

    // Joins the decoded query and its page number, as in "author:octo ... #2", so that one
    // comparison checks both which window was asked for and which page.
    std::vector<std::string> queries() const
    {
        std::vector<std::string> out;
        for (const auto& r : searches())
            out.push_back(r.query.at("q") + " #" + r.query.at("page"));
        return out;
    }

    std::vector<std::string> idsOf(const std::vector<SimulatedPullRequest>& prs) const
    {
        std::vector<std::string> ids;
        for (const auto& pr : prs)
            ids.push_back(pr.nodeID);
        return ids;
    }

    // Keeps the order of the records and any duplicates, so comparing it with the expected ids
    // also checks sorting and deduplication.
    static std::vector<std::string> idsOf(const PullRequestFetch& fetch)
    {
        std::vector<std::string> ids;
        for (const auto& r : fetch.records)
            ids.push_back(r.id);
        return ids;
    }
};

} // namespace

TEST_F(PullRequestSearchTest, PagesThroughAWindowUpToItsCount)
{
    struct Case {
        std::size_t hits;
        std::size_t requests;
    };
    // The counts sit on the edges of paging by 100: no hits still cost one request, 100 fit on one
    // page, 101 need a second, and 1000 is the largest count read in ten pages without splitting
    // the window.
    for (const auto& c : {Case {0, 1}, Case {100, 1}, Case {101, 2}, Case {999, 10}, Case {1000, 10}}) {
        server.clearLog();
        const auto prs = SimulatedGitHub::generatePullRequests(c.hits, at(0), at(86400), 7);
        github.setPullRequests("octo", prs);
        const auto fetch = client.searchWindow("octo", kSearchToken, "created", at(0), at(86400), "");

        EXPECT_EQ(searches().size(), c.requests) << c.hits;
        EXPECT_EQ(idsOf(fetch), idsOf(prs)) << c.hits;
        EXPECT_FALSE(fetch.isIncomplete) << c.hits;
        const auto sent = searches();
        for (std::size_t i = 0; i < sent.size(); ++i) {
            // The window's ends appear as whole seconds in UTC: at(0) is 04:26:40 on the 22nd and
            // at(86400) is the same time a day later.
            const std::map<std::string, std::string> expected {
                {"q", "author:octo type:pr created:2023-07-22T04:26:40Z..2023-07-23T04:26:40Z"}, {"per_page", "100"},
                {"page", std::to_string(i + 1)}, {"sort", "created"}, {"order", "asc"}};
            EXPECT_EQ(sent[i].query, expected);
            // The decoded map above can't show how the query was escaped, so the raw target is
            // checked as well: a space must go out as %20 and a colon as %3A.
            EXPECT_TRUE(sent[i].target.starts_with("/search/issues?q=author%3Aocto%20type%3Apr%20created%3A2023"))
                << sent[i].target;
        }
    }
    EXPECT_TRUE(server.everyRequestHasGitHubHeaders(kToken));
}

TEST_F(PullRequestSearchTest, HitsBecomeRecords)
{
    // Merged at 500 and updated at 600, both after the window's end at 100: a search by creation
    // must still find it and keep its merge time. The mixed-case repository name must come through
    // unchanged, also in the address.
    SimulatedPullRequest merged {
        "PR_merged", 12, "Fix the thing", "Octo-Org/Hello.World", false, at(10), at(500), at(600)};
    SimulatedPullRequest draft {"PR_draft", 13, "Draft: idea", "octo/hello", true, at(20), std::nullopt, at(30)};
    github.setPullRequests("octo", {merged, draft});
    const auto fetch = client.searchWindow("octo", kSearchToken, "created", at(0), at(100), "");
    ASSERT_EQ(fetch.records.size(), 2u);
    const PullRequestRecord expectedMerged {"PR_merged", 12, "Fix the thing", "Octo-Org/Hello.World",
        "https://github.com/Octo-Org/Hello.World/pull/12", false, at(10), at(500)};
    const PullRequestRecord expectedDraft {
        "PR_draft", 13, "Draft: idea", "octo/hello", "https://github.com/octo/hello/pull/13", true, at(20), {}};
    EXPECT_EQ(fetch.records[0], expectedMerged);
    EXPECT_EQ(fetch.records[1], expectedDraft);
}

TEST_F(PullRequestSearchTest, ADenseWindowIsHalvedAndEachHalfPagedOnItsOwn)
{
    // Two hours holding 1001 pull requests: the whole window's first page, then each half.
    auto prs = SimulatedGitHub::generatePullRequests(1001, at(0), at(7200), 3);
    github.setPullRequests("octo", prs);
    const auto fetch = client.searchWindow("octo", kSearchToken, "created", at(0), at(7200), "");

    // The halves meet at 3600 seconds. A pull request created on that second belongs to the first
    // half, hence the inclusive comparison.
    const std::size_t firstHalf = static_cast<std::size_t>(
        std::count_if(prs.begin(), prs.end(), [&](const auto& pr) { return pr.createdAt <= at(3600); }));
    // Rounds up to whole pages, so 501 hits give (501 + 99) / 100 = 6. At least one, because an
    // empty half still costs the request that finds it empty.
    const auto pages = [](std::size_t n) { return std::max<std::size_t>(1, (n + 99) / 100); };
    const auto sent = queries();
    ASSERT_EQ(sent.size(), 1 + pages(firstHalf) + pages(1001 - firstHalf));
    const std::string whole = "author:octo type:pr created:2023-07-22T04:26:40Z..2023-07-22T06:26:40Z";
    const std::string early = "author:octo type:pr created:2023-07-22T04:26:40Z..2023-07-22T05:26:40Z";
    // Both ends of a range are inclusive, so the later half starts one second after the earlier
    // one ends, at 05:26:41. Starting on the same second would find a pull request created then
    // twice.
    const std::string late = "author:octo type:pr created:2023-07-22T05:26:41Z..2023-07-22T06:26:40Z";
    EXPECT_EQ(sent[0], whole + " #1");
    EXPECT_EQ(sent[1], early + " #1");
    // Entry 0 is the whole window and the early half fills the next pages(firstHalf) entries, so
    // the late half begins right after them.
    EXPECT_EQ(sent[pages(firstHalf) + 1], late + " #1");
    EXPECT_EQ(sent.back(), late + " #" + std::to_string(pages(1001 - firstHalf)));
    EXPECT_EQ(idsOf(fetch), idsOf(prs));
    EXPECT_FALSE(fetch.isIncomplete);
}

TEST_F(PullRequestSearchTest, WindowsOfAnHourOrLessAreNotSplitAndMarkedIncomplete)
{
    // Exactly one hour reporting 5000: ten pages, the first 1000, incomplete.
    const auto dense = SimulatedGitHub::generatePullRequests(5000, at(0), at(3600), 5);
    github.setPullRequests("octo", dense);
    const auto hour = client.searchWindow("octo", kSearchToken, "created", at(0), at(3600), "");
    // 5000 hits would fill 50 pages, but paging stops after ten.
    EXPECT_EQ(searches().size(), 10u);
    EXPECT_EQ(hour.records.size(), 1000u);
    EXPECT_TRUE(hour.isIncomplete);

    // The same burst inside a year of sparse work: halved down to windows of an hour or less around the burst,
    // every other pull request found, the result incomplete.
    server.clearLog();
    auto year = SimulatedGitHub::generatePullRequests(900, at(-200 * 86400.0), at(165 * 86400.0), 6);
    // Appending the burst leaves the list out of creation order, which is why the ids are compared
    // as a set below and not as a sequence.
    year.insert(year.end(), dense.begin(), dense.end());
    github.setPullRequests("octo", year);
    // The window spans 365 days, or 8760 hours. Thirteen halvings still leave about 1.07 hours and
    // a fourteenth about 0.53, so the search for the burst can go many levels deep.
    const auto fetch = client.searchWindow("octo", kSearchToken, "created", at(-200 * 86400.0), at(165 * 86400.0), "");
    EXPECT_TRUE(fetch.isIncomplete);

    const auto foundIDs = idsOf(fetch);
    const std::set<std::string> found(foundIDs.begin(), foundIDs.end());
    // Pull requests inside the burst's hour are left out of the check, since those past the first
    // 1000 of a window can't be fetched.
    for (const auto& pr : year)
        if (pr.createdAt < at(0) || pr.createdAt > at(3600)) {
            EXPECT_TRUE(found.contains(pr.nodeID)) << pr.nodeID;
        }

    // Guards the loop against passing emptily: at least one first page must have been asked for a
    // window of an hour or less that holds more than 1000.
    bool sawShortOverfullWindow = false;
    for (const auto& request : searches()) {
        const auto q = SimulatedSearchQuery::parse(request.query.at("q"));
        ASSERT_TRUE(q);
        const double span = (q->to - q->from).count();
        // Counted afresh from the simulated data for this query, so the check doesn't depend on
        // what the client made of the reply.
        const auto total = github.matching(*q).size();
        if (request.query.at("page") == "1" && total > 1000)
            sawShortOverfullWindow = sawShortOverfullWindow || span <= 3600;
        // Only a window that was not split asks for more than its first page.
        if (request.query.at("page") != "1") {
            EXPECT_TRUE(total <= 1000 || span <= 3600) << request.query.at("q");
        }
    }
    EXPECT_TRUE(sawShortOverfullWindow);
}

TEST_F(PullRequestSearchTest, IncompleteResultsOnAnyPageMarkTheFetch)
{
    github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(250, at(0), at(86400), 2));
    // 250 hits fill three pages, so the flag is raised on the last one alone. A client that looked
    // at the first page only would miss it, and the records already found must be kept.
    github.setIncompleteResults([](const SimulatedSearchQuery&, int page) { return page == 3; });
    const auto later = client.searchWindow("octo", kSearchToken, "created", at(0), at(86400), "");
    EXPECT_EQ(later.records.size(), 250u);
    EXPECT_TRUE(later.isIncomplete);

    server.clearLog();
    github.setPullRequests("octo", {});
    // With no hits there is a single page, and its flag must survive: an empty but incomplete
    // result is not proof that there is nothing to find.
    github.setIncompleteResults([](const SimulatedSearchQuery&, int page) { return page == 1; });
    const auto empty = client.searchWindow("octo", kSearchToken, "created", at(0), at(86400), "");
    EXPECT_EQ(searches().size(), 1u);
    EXPECT_TRUE(empty.records.empty());
    EXPECT_TRUE(empty.isIncomplete);
}

TEST_F(PullRequestSearchTest, AuthoredPullRequestsAreTheOpenedAndTheMergedFromBefore)
{
    const Instant from = at(30 * 86400.0);
    const Instant to = at(60 * 86400.0);
    // Creation times run from day 0 to day 60 while the window starts at day 30, so there are
    // candidates from before it that may have been merged inside it.
    auto prs = SimulatedGitHub::generatePullRequests(400, at(0), to, 11);
    github.setPullRequests("octo", prs);
    const auto fetch = client.authoredPullRequests("octo", kSearchToken, from, to);

    std::vector<std::string> expected;
    // Mirrors the two searches: opened inside the window, or opened earlier and merged inside it.
    // One opened on day 10 and merged on day 40 counts; merged on day 20 it does not.
    for (const auto& pr : prs)
        if ((pr.createdAt >= from && pr.createdAt <= to)
            || (pr.createdAt < from && pr.mergedAt && *pr.mergedAt >= from && *pr.mergedAt <= to))
            expected.push_back(pr.nodeID);
    EXPECT_EQ(idsOf(fetch), expected); // the simulated set is sorted by creation, as the merge sorts
    EXPECT_FALSE(fetch.isIncomplete);
    EXPECT_TRUE(std::is_sorted(fetch.records.begin(), fetch.records.end(),
        [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; }));

    const auto sent = searches();
    ASSERT_GE(sent.size(), 2u);
    // The searches by creation go first and those by merge last. The "created:<" part of the
    // latter keeps out what the former already found, so the two sets don't overlap.
    EXPECT_EQ(sent.front().query.at("q"), "author:octo type:pr created:2023-08-21T04:26:40Z..2023-09-20T04:26:40Z");
    EXPECT_EQ(sent.back().query.at("q"),
        "author:octo type:pr merged:2023-08-21T04:26:40Z..2023-09-20T04:26:40Z created:<2023-08-21T04:26:40Z");
}

TEST_F(PullRequestSearchTest, UpdatedPullRequestsAreDeduplicatedAndSorted)
{
    const Instant since = at(10 * 86400.0);
    const Instant to = at(20 * 86400.0);
    auto prs = SimulatedGitHub::generatePullRequests(300, at(0), to, 13);
    github.setPullRequests("octo", prs);
    const auto fetch = client.updatedPullRequests("octo", kSearchToken, since, to);
    // Filtered by update time but left in the order of the simulated set, which is by creation, so
    // the fetch has to be sorted by creation too.
    std::vector<std::string> expected;
    for (const auto& pr : prs)
        if (pr.updatedAt >= since && pr.updatedAt <= to)
            expected.push_back(pr.nodeID);
    EXPECT_EQ(idsOf(fetch), expected);
    EXPECT_EQ(
        searches().front().query.at("q"), "author:octo type:pr updated:2023-08-01T04:26:40Z..2023-08-11T04:26:40Z");
}

TEST_F(PullRequestSearchTest, SearchFailuresPerStatus)
{
    using E = GitHubError;
    // 150 hits need two pages, which the case that fails on page 2 depends on.
    github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(150, at(0), at(86400), 4));
    const auto search = [&] {
        return failureOf([&] { client.searchWindow("octo", kSearchToken, "created", at(0), at(86400), ""); });
    };
    // The hit lacks the pull_request member, which is what tells an issue from a pull request in
    // these results.
    const auto noPullRequest = FakeGitHub::Reply::json(R"({"total_count":1,"incomplete_results":false,"items":[
        {"node_id":"I_1","number":1,"title":"An issue","html_url":"https://github.com/o/r/issues/1",
         "repository_url":"https://api.github.com/repos/o/r","created_at":"2024-01-01T00:00:00Z"}]})");
    // Has the pull_request member and is otherwise well formed, so the repository address, with no
    // owner or name in it, is what must cause the failure.
    const auto onePiece = FakeGitHub::Reply::json(R"({"total_count":1,"incomplete_results":false,"items":[
        {"node_id":"PR_1","number":1,"title":"A","html_url":"https://github.com/o/r/pull/1",
         "repository_url":"https://","created_at":"2024-01-01T00:00:00Z","pull_request":{}}]})");
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        E expected;
    };
    // Faults are used up one per search request. The slow fault of zero seconds lets page 1
    // through untouched, so that the 500 lands on page 2 and shows that a first page already read
    // is not returned.
    const std::vector<Case> cases {
        {"401", {Fault::scripted(FakeGitHub::Reply::json(R"({"message":"Bad credentials"})", 401))}, E::unauthorized()},
        {"422", {Fault::scripted(FakeGitHub::Reply::json(R"({"message":"Validation Failed"})", 422))}, E::notFound()},
        {"502", {Fault::serverError(502)}, E::http(502)},
        {"500 on page 2", {Fault::slow(Seconds {0}), Fault::serverError(500)}, E::http(500)},
        {"not JSON", {Fault::scripted(FakeGitHub::Reply::html("<html>unicorn</html>"))}, E::malformedResponse()},
        {"an issue among the hits", {Fault::scripted(noPullRequest)}, E::malformedResponse()},
        {"a repository address of one piece", {Fault::scripted(onePiece)}, E::malformedResponse()},
    };
    for (const auto& c : cases) {
        github.failNextSearches(c.faults);
        EXPECT_EQ(search(), c.expected) << c.what;
    }

    // Logins are checked before anything is sent, so after this reset the count must stay at zero.
    server.clearLog();
    EXPECT_EQ(
        failureOf([&] { client.authoredPullRequests("octo_cat", kSearchToken, at(0), at(10)); }), E::invalidLogin());
    EXPECT_EQ(failureOf([&] { client.updatedPullRequests("", kSearchToken, at(0), at(10)); }), E::invalidLogin());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PullRequestSearchTest, RateLimitRepliesHoldEveryLaterSearch)
{
    using E = GitHubError;
    github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(50, at(0), at(86400), 4));
    const auto search = [&] {
        return failureOf([&] { client.searchWindow("octo", kSearchToken, "created", at(0), at(86400), ""); });
    };
    struct Case {
        const char* what;
        Fault fault;
        double hold; // seconds until searches may go again
    };
    // The hold comes from the reset time or from Retry-After. Anything above an hour is cut to
    // 3600 seconds, and so is "inf", which would otherwise never end.
    const std::vector<Case> cases {
        {"403 with none remaining", Fault::primaryLimit(403, Seconds {120}), 120},
        {"429 with none remaining", Fault::primaryLimit(429, Seconds {45}), 45},
        {"secondary limit", Fault::secondaryLimit("30"), 30},
        {"secondary limit beyond an hour", Fault::secondaryLimit("86400"), 3600},
        {"secondary limit that is not finite", Fault::secondaryLimit("inf"), 3600},
    };
    for (const auto& c : cases) {
        // Whole seconds, so that the simulated reset lands exactly where the fault puts it.
        clock.set(instantFromUnixSeconds(std::ceil(unixSeconds(now())) + 100));
        const Instant t = now();
        github.failNextSearches({c.fault});
        EXPECT_EQ(search(), E::rateLimited(t + Seconds {c.hold})) << c.what;
        // The next search waits out the hold before anything is sent.
        const auto before = github.searchTimes().size();
        // Succeeds without a real delay, because the limiter's sleeper moves the fake clock to the
        // end of the hold.
        EXPECT_EQ(search(), std::nullopt) << c.what;
        const auto times = github.searchTimes();
        ASSERT_GT(times.size(), before);
        EXPECT_EQ(times[before], t + Seconds {c.hold}) << c.what;
    }
    // A 5xx reply that still reports remaining requests holds nothing.
    const Instant t = now();
    github.failNextSearches({Fault::serverError(503)});
    EXPECT_EQ(search(), E::http(503));
    EXPECT_EQ(search(), std::nullopt);
    // An unmoved clock shows that neither the failure nor the search after it had to wait.
    EXPECT_EQ(now(), t);
}

TEST_F(PullRequestSearchTest, TheRemainingCountReachesTheLimiterOnlyAsAnInteger)
{
    // While each reply is served a hold of two minutes is in force; what the reply's remaining count then does
    // to it shows in whether the next search waits.
    struct Case {
        const char* remaining;
        bool holdStays;
    };
    const std::vector<Case> cases {
        {"3", false},
        {"+3", false},
        {"0", true}, // no reset time: the hold stays
        {"-1", true},
        {"+-5", false}, // not an integer: as if the count were missing
        {"3x", false},
    };
    for (const auto& c : cases) {
        server.on(FakeGitHub::Host::api, "GET", "/search/issues", [&](const FakeGitHub::Request&) {
            // Set while the reply is being served, when the request has already passed the
            // limiter. Set before the call, the hold would delay the search itself instead of
            // meeting the reply's header.
            limiter->observe(0, now() + Seconds {120});
            auto reply = FakeGitHub::Reply::json(R"({"total_count":0,"incomplete_results":false,"items":[]})");
            reply.headers = {{"X-RateLimit-Remaining", c.remaining}};
            return reply;
        });
        const Instant before = now();
        client.searchPage("author:octo type:pr", kSearchToken, 1);
        // Shows what is left of the hold: the clock jumps 120 seconds if it still stands and not
        // at all if it was lifted. Either way it is over before the next case. The table takes 12
        // turns at the limiter in all, below the 28 a minute allows, so that limit adds no wait.
        limiter->acquire();
        EXPECT_EQ(now() - before, Seconds {c.holdStays ? 120.0 : 0.0}) << c.remaining;
    }
}

TEST_F(PullRequestSearchTest, AnHourOfSearchingKeepsEveryMinuteWithinTheLimit)
{
    // Searches of the last day, one after another, for an hour of the shared fake clock; each reply takes a
    // quarter of a simulated second.
    github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(500, at(-395 * 86400.0), at(0), 17));
    // At a quarter of a second per reply 240 searches would fit in a minute, so it is the limiter
    // and not the latency that sets the pace.
    github.setSearchLatency(Seconds {0.25});
    const Instant began = now();
    // The loop ends because the calls themselves advance the clock, through the reply latency and
    // the limiter's sleeps.
    while ((now() - began).count() < 3600)
        client.updatedPullRequests("octo", kSearchToken, at(-86400), at(0));

    const auto searches = static_cast<double>(github.searchTimes().size());
    // A lower bound as well, so that a limiter that waits too long fails too: 28 a minute for 60
    // minutes is 1680.
    EXPECT_GT(searches, 28.0 * 60);
    // Measured over any stretch of 60 seconds, so a burst across the border of two minutes would
    // be noticed.
    EXPECT_LE(github.mostSearchesInAnyWindow(Seconds {60}), 28u);
    EXPECT_EQ(github.rateLimitRejections(), 0u);
    // The last search cannot start before the limiter's floor.
    EXPECT_GE((github.searchTimes().back() - began).count(), 60.0 * std::floor((searches - 1) / 28));
}

TEST_F(PullRequestSearchTest, AStopEndsAWaitOrARequestAtOnce)
{
    github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(10, at(0), at(86400), 4));

    // A reply that never comes.
    github.failNextSearches({Fault::hold()});
    // The stop is sent once the server has the request, so it interrupts the wait for a reply.
    EXPECT_TRUE(endsCancelledWhenStopped(
        [&](std::stop_token stop) { client.searchWindow("octo", kSearchToken, "created", at(0), at(86400), "", stop); },
        [&] { server.waitForRequests(1); }));

    // An hour-long hold of the limiter, slept on the real steady clock.
    auto realLimiter = std::make_shared<SearchRateLimiter>(&currentInstant, &steadySleep);
    GitHubClient realClient(std::make_shared<CurlTransport>(), realLimiter, server.hosts());
    realLimiter->observe(0, currentInstant() + Seconds {3600});
    server.clearLog();
    // Nothing is awaited before the stop, so it may come before or during the sleep. Both must end
    // in Cancelled with no request sent.
    EXPECT_TRUE(endsCancelledWhenStopped(
        [&](std::stop_token stop) {
            realClient.searchWindow("octo", kSearchToken, "created", at(0), at(86400), "", stop);
        },
        [] {}));
    EXPECT_EQ(server.requestCount(), 0u);

    // Stopped before it starts: nothing is sent.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(client.authoredPullRequests("octo", kSearchToken, at(0), at(86400), stopped.get_token()), Cancelled);
    // The log was last cleared before the limiter case, so this zero covers both calls.
    EXPECT_EQ(server.requestCount(), 0u);
}
