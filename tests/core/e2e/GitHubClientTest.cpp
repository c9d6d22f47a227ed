/*
 * Drives the client's GraphQL calls and its public profile page over HTTP against the simulated
 * server, then checks both what the call gave back, a value or a GitHubError, and what went over
 * the wire. A test scripts the next reply with failNextGraphQL or takes over a route with
 * server.on, makes the call and reads the server's request log. Expected reset times are worked
 * out from the fake clock, so they hold only while it stands still between calls. The log grows
 * through a test, so a later count either follows clearLog or includes the earlier requests.
 */
#include <gtest/gtest.h>

#include "e2e/GitHubClientFixture.h"
#include "text/Json.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

using Host = FakeGitHub::Host;
using Reply = FakeGitHub::Reply;

struct GitHubClientTest : GitHubClientFixture { };

// Replaces the reply's whole header set rather than adding to it. The reply is taken by value, so
// a temporary can be passed straight in from the case tables.
Reply withHeaders(Reply reply, HTTPHeaders headers)
{
    reply.headers = std::move(headers);
    return reply;
}

} // namespace

TEST_F(GitHubClientTest, ViewerLoginIsOneGraphQLPostWithTheCommonHeadersOnly)
{
    EXPECT_EQ(client.viewerLogin(kToken), "octo");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/graphql");
    // No Content-Type either, though there is a body.
    EXPECT_TRUE(FakeGitHub::sentExactly(requests[0], FakeGitHub::apiHeaders(kToken)));
    EXPECT_EQ(
        json::parse(requests[0].body), (Json {{"query", "query { viewer { login } }"}, {"variables", Json::object()}}));
}

TEST_F(GitHubClientTest, GraphQLStatusesAndErrorsMapToGitHubErrors)
{
    using E = GitHubError;
    // Read once for the whole table: the rate limit cases expect exact instants counted from it,
    // which match only because no call here moves the fake clock.
    const Instant t = now();
    struct Case {
        const char* what;
        Reply reply;
        std::optional<E> expected;
    };
    // The cases pin precedence as well as mapping. NOT_FOUND wins over RATE_LIMITED and over data
    // beside it, an empty errors array counts as no error, and a 502 fails although its body would
    // parse. Retry-After is capped at an hour, so 86400 gives t + 3600. A 403 is a rate limit only
    // with Retry-After or a remaining count of 0; with 12 remaining it stays a plain 403.
    const std::vector<Case> cases {
        {"rate limited before not found", SimulatedGitHub::graphQLErrors({"RATE_LIMITED", "NOT_FOUND"}), E::notFound()},
        {"rate limited", SimulatedGitHub::graphQLErrors({"RATE_LIMITED"}), E::rateLimited()},
        {"untyped", SimulatedGitHub::graphQLErrors({""}), E::malformedResponse()},
        {"another type", SimulatedGitHub::graphQLErrors({"FORBIDDEN", ""}), E::malformedResponse()},
        {"errors beside data", SimulatedGitHub::graphQLErrors({"NOT_FOUND"}, true), E::notFound()},
        {"empty errors with data", Reply::json(R"({"errors":[],"data":{"viewer":{"login":"octo"}}})"), std::nullopt},
        {"neither errors nor data", Reply::json("{}"), E::malformedResponse()},
        {"data without login", Reply::json(R"({"data":{"viewer":{}}})"), E::malformedResponse()},
        {"not JSON", Reply::html("<html>oops</html>"), E::malformedResponse()},
        {"502 with a body", Reply::json(R"({"data":{"viewer":{"login":"octo"}}})", 502), E::http(502)},
        {"401", Reply::json(R"({"message":"Bad credentials"})", 401), E::unauthorized()},
        {"403 Retry-After", withHeaders(Reply::withStatus(403), {{"Retry-After", "30"}}),
            E::rateLimited(t + Seconds {30})},
        {"403 Retry-After beyond an hour", withHeaders(Reply::withStatus(403), {{"Retry-After", "86400"}}),
            E::rateLimited(t + Seconds {3600})},
        {"403 remaining 0",
            withHeaders(Reply::withStatus(403), {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "1700000120"}}),
            E::rateLimited(instantFromUnixSeconds(1700000120))},
        {"403 otherwise", withHeaders(Reply::withStatus(403), {{"X-RateLimit-Remaining", "12"}}), E::http(403)},
        {"429", Reply::withStatus(429), E::rateLimited()},
        {"404", Reply::withStatus(404), E::notFound()},
        {"304", Reply::withStatus(304), E::http(304)},
    };
    for (const auto& c : cases) {
        // One scripted reply per call, so no reply is left over for the next case.
        github.failNextGraphQL({c.reply});
        EXPECT_EQ(failureOf([&] { client.viewerLogin(kToken); }), c.expected) << c.what;
    }
    // The fixture registers an account for kToken only, so this 401 comes from the simulated
    // server itself and not from a scripted reply.
    EXPECT_EQ(failureOf([&] { client.viewerLogin("github_pat_unknown"); }), E::unauthorized());
    // Nothing went through the search limiter.
    EXPECT_EQ(limiter->requestsInWindow(), 0);
}

TEST_F(GitHubClientTest, ATokenThatCannotBeAHeaderIsNeverSent)
{
    // The last but one token is built with an explicit length of 4, because construction from a
    // plain literal would stop at the NUL and leave the valid token "abc". A line break inside a
    // token would otherwise start a header of its own.
    for (const std::string& token :
        std::vector<std::string> {"abc def", "abc\r\nX-Evil: 1", std::string("abc\0", 4), "abc\t"})
        EXPECT_EQ(failureOf([&] { client.viewerLogin(token); }), GitHubError::unauthorized());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(GitHubClientTest, ContributionCalendarAsksInWindowsOf364Days)
{
    const Instant to = now();
    // 400 days do not fit in one window of 364, so two requests are due: 364 days, then the
    // remaining 36.
    const Instant from = to - Seconds {400 * 86400.0};
    const auto calendar = client.contributionCalendar("octo", kToken, from, to);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // 364 days of 86,400 seconds. The first window ends on the very instant the second begins, and
    // the merged calendar must still hold that day's count once.
    const Instant boundary = from + Seconds {31'449'600};
    const auto first = json::parse(requests[0].body);
    const auto second = json::parse(requests[1].body);
    EXPECT_EQ(
        first["variables"], (Json {{"login", "octo"}, {"from", iso8601Text(from)}, {"to", iso8601Text(boundary)}}));
    EXPECT_EQ(
        second["variables"], (Json {{"login", "octo"}, {"from", iso8601Text(boundary)}, {"to", iso8601Text(to)}}));
    // Pins the length of the query text without repeating it, so an edit that makes it longer or
    // shorter fails here.
    EXPECT_EQ(first["query"].get<std::string>().size(), 231u);
    EXPECT_EQ(github.refusedCalendarRanges(), 0u);
    EXPECT_TRUE(server.everyRequestHasGitHubHeaders(kToken));

    // The expected days are taken in UTC, which keeps the comparison independent of the time zone
    // of the machine running the test.
    GitHubClient::Calendar expected;
    for (const auto& day : CalendarDay::range(
             CalendarDay::containing(from, TimeZone::utc()), CalendarDay::containing(to, TimeZone::utc())))
        expected[day] = SimulatedGitHub::contributionsOn(day);
    EXPECT_EQ(calendar, expected);

    // The log is emptied so that the count below covers just these two calls: a range of no length
    // and a reversed one both give an empty calendar without a request.
    server.clearLog();
    EXPECT_TRUE(client.contributionCalendar("octo", kToken, to, to).empty());
    EXPECT_TRUE(client.contributionCalendar("octo", kToken, to, from).empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(GitHubClientTest, ContributionCalendarFailures)
{
    const Instant to = now();
    // 30 days fit in a single window, so each call sends one request and one scripted reply is
    // enough.
    const Instant from = to - Seconds {30 * 86400.0};
    // GitHub's answer for an unknown login: "user": null beside a NOT_FOUND error.
    EXPECT_EQ(failureOf([&] { client.contributionCalendar("ghost", kToken, from, to); }), GitHubError::notFound());

    // A null user means an unknown login even when no error stands beside it.
    github.failNextGraphQL({Reply::json(R"({"data":{"user":null}})")});
    EXPECT_EQ(failureOf([&] { client.contributionCalendar("octo", kToken, from, to); }), GitHubError::notFound());

    // The date has the right shape but February 2024 ended on the 29th. One impossible day makes
    // the whole reply malformed instead of being skipped.
    github.failNextGraphQL({Reply::json(R"({"data":{"user":{"contributionsCollection":{"contributionCalendar":
        {"weeks":[{"contributionDays":[{"date":"2024-02-30","contributionCount":1}]}]}}}}})")});
    EXPECT_EQ(
        failureOf([&] { client.contributionCalendar("octo", kToken, from, to); }), GitHubError::malformedResponse());

    // A failing second window gives no counts at all.
    server.clearLog();
    // 500 days make two windows, 364 and 136 days, so there is a second request that can fail.
    const Instant longAgo = to - Seconds {500 * 86400.0};
    bool firstServed = false;
    server.on(Host::api, "POST", "/graphql", [&](const FakeGitHub::Request&) {
        // std::exchange returns the old value while setting the flag: false for the first request,
        // which gets an empty calendar, and true from then on, which gives 503.
        if (std::exchange(firstServed, true))
            return Reply::withStatus(503);
        return Reply::json(R"({"data":{"user":{"contributionsCollection":{"contributionCalendar":{"weeks":[]}}}}})");
    });
    EXPECT_EQ(failureOf([&] { client.contributionCalendar("octo", kToken, longAgo, to); }), GitHubError::http(503));
    // Exactly two requests also means that the 503 is not tried again.
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(GitHubClientTest, ProfileCalendarReadsThePublicPageWithoutAToken)
{
    EXPECT_EQ(client.profileCalendar("octo"), github.profileCounts("octo"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].host, Host::web);
    EXPECT_EQ(requests[0].target, "/users/octo/contributions");
    EXPECT_TRUE(FakeGitHub::sentExactly(requests[0], FakeGitHub::webHeaders()));
    EXPECT_TRUE(server.everyRequestHasGitHubHeaders(kToken));
}

TEST_F(GitHubClientTest, ProfileCalendarFailures)
{
    // These are refused before a URL is built from them; a login such as "../octo" would otherwise
    // change the path that is asked for.
    for (const char* login : {"oc to", "octo_cat", "", "-octo", "../octo"})
        EXPECT_EQ(failureOf([&] { client.profileCalendar(login); }), GitHubError::invalidLogin()) << login;
    EXPECT_EQ(server.requestCount(), 0u);

    EXPECT_EQ(failureOf([&] { client.profileCalendar("ghost"); }), GitHubError::notFound());
    // The markup holds a usable day and count, but the byte E9 followed by "<" is not valid UTF-8,
    // and that alone makes the page malformed.
    server.on(Host::web, "GET", "/users/latin/contributions",
        Reply::html(
            "<td data-date=\"2024-01-01\" id=\"d\"></td><tool-tip for=\"d\">1 contribution on caf\xE9</tool-tip>"));
    EXPECT_EQ(failureOf([&] { client.profileCalendar("latin"); }), GitHubError::malformedResponse());
    // A page with no calendar in it is an error, so it can't be mistaken for a user without
    // contributions.
    server.on(Host::web, "GET", "/users/broken/contributions", Reply::html("<html>Whoa there!</html>"));
    EXPECT_EQ(failureOf([&] { client.profileCalendar("broken"); }), GitHubError::malformedResponse());
    server.on(Host::web, "GET", "/users/busy/contributions", Reply::withStatus(429));
    EXPECT_EQ(failureOf([&] { client.profileCalendar("busy"); }), GitHubError::rateLimited());
}

TEST_F(GitHubClientTest, AStopReachesARequestInFlight)
{
    // A held reply keeps the call waiting, which leaves the stop as the thing that has to end it.
    Reply silent;
    silent.hold = true;
    github.failNextGraphQL({silent});
    // Waiting until the server has seen the request puts the stop in mid-flight; stopping sooner
    // would test a call that had not yet been sent.
    EXPECT_TRUE(endsCancelledWhenStopped(
        [&](std::stop_token stop) { client.viewerLogin(kToken, stop); }, [&] { server.waitForRequests(1); }));

    // The log still holds the GraphQL request from above, so the page request is the second one to
    // wait for.
    server.on(Host::web, "GET", "/users/octo/contributions", silent);
    EXPECT_TRUE(endsCancelledWhenStopped(
        [&](std::stop_token stop) { client.profileCalendar("octo", stop); }, [&] { server.waitForRequests(2); }));
}
