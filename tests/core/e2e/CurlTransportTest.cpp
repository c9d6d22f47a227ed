/*
 * Runs the libcurl transport against a fake GitHub server on the loopback interface, which has
 * separate API and web hosts. A test registers replies with on(), sends requests through the
 * transport, and then inspects the answer, the thrown error or the server's log of what arrived.
 * HTTP statuses come back as answers and are turned into errors only by checkGitHubStatus, while
 * failures of the exchange itself surface as offline, malformedResponse or Cancelled. Several
 * tests depend on the count of logged requests, so the order of sends and clearLog() matters.
 */
#include <algorithm>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "github/CurlTransport.h"
#include "github/GitHubError.h"
#include "github/GitHubStatusCheck.h"
#include "model/Cancelled.h"
#include "support/FakeGitHub.h"
#include "support/RefusedPort.h"
#include "support/ScopedEnv.h"

using namespace vesk;
using vesk::testing::FakeGitHub;
using vesk::testing::ScopedEnv;
using Host = FakeGitHub::Host;
using Reply = FakeGitHub::Reply;

namespace {

// Leaves method, body and time-out at the HTTPRequest defaults; a test that needs others changes
// the returned value.
HTTPRequest get(const std::string& url, HTTPHeaders headers = {})
{
    HTTPRequest request;
    request.url = url;
    request.headers = std::move(headers);
    return request;
}

// Returns nullopt if the exchange succeeded. The stop token is empty, so no stop can end the call,
// and an exception other than GitHubError passes through and fails the test.
std::optional<GitHubError> failure(HTTPTransport& transport, const HTTPRequest& request)
{
    try {
        transport.send(request, {});
        return std::nullopt;
    } catch (const GitHubError& error) {
        return error;
    }
}

} // namespace

// GoogleTest builds a new fixture for each test, so request logs and connection counts do not
// carry over. The transport is declared last and is therefore destroyed before the server it talks
// to.
class CurlTransportTest : public ::testing::Test {
protected:
    FakeGitHub github;
    CurlTransport transport;
};

TEST_F(CurlTransportTest, ReturnsEveryStatusWithBodyAndHeaders)
{
    for (const std::int64_t status : {200, 201, 204, 304, 400, 404, 422, 500, 503}) {
        // HTTP allows no body with 204 and 304, so these two are registered and expected with an
        // empty one.
        Reply reply = Reply::json(status == 204 || status == 304 ? "" : R"({"ok":true})", status);
        reply.headers = {{"X-RateLimit-Remaining", "17"}};
        github.on(Host::api, "GET", "/status", reply);
        // Even a 500 is returned and not thrown: the transport reports the status and leaves
        // judging it to the caller.
        const auto answer = transport.send(get(github.apiBaseURL() + "/status"), {});
        EXPECT_EQ(answer.response.status, status);
        EXPECT_EQ(answer.body, status == 204 || status == 304 ? "" : R"({"ok":true})") << status;
        // The field was sent as X-RateLimit-Remaining; the lookup ignores case.
        EXPECT_EQ(answer.response.header("x-ratelimit-remaining"), "17") << status;
    }
}

TEST_F(CurlTransportTest, StatusMappingOverLoopback)
{
    using E = GitHubError;
    // A fixed time makes the relative Retry-After exact: 30 seconds give 1700000030.
    const Instant now = instantFromUnixSeconds(1'700'000'000);
    struct Case {
        std::int64_t status;
        HTTPHeaders headers;
        std::optional<E> expected;
    };
    // A 403 can mean two things. With Retry-After, or with zero requests remaining, it is a rate
    // limit; alone or with 12 remaining it is a plain HTTP error. X-RateLimit-Reset is an absolute
    // Unix time, so 60 means one minute after the epoch, not after now. A 429 is a rate limit even
    // when no field names a reset time.
    const std::vector<Case> table {
        {200, {}, std::nullopt},
        {299, {}, std::nullopt},
        {301, {{"Location", "/elsewhere"}}, E::http(301)},
        {304, {}, E::http(304)},
        {401, {}, E::unauthorized()},
        {403, {}, E::http(403)},
        {403, {{"Retry-After", "30"}}, E::rateLimited(now + Seconds {30})},
        {403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "60"}},
            E::rateLimited(instantFromUnixSeconds(60))},
        {403, {{"X-RateLimit-Remaining", "12"}}, E::http(403)},
        {404, {}, E::notFound()},
        {422, {}, E::notFound()},
        {429, {}, E::rateLimited()},
        {500, {}, E::http(500)},
        {502, {}, E::http(502)},
    };
    for (const auto& c : table) {
        Reply reply = Reply::json("{}", c.status);
        reply.headers = c.headers;
        // Registering the same path again replaces the reply of the previous row.
        github.on(Host::api, "GET", "/map", reply);
        const auto answer = transport.send(get(github.apiBaseURL() + "/map"), {});
        std::optional<E> outcome;
        try {
            checkGitHubStatus(answer.response, now);
        } catch (const E& error) {
            outcome = error;
        }
        EXPECT_EQ(outcome, c.expected) << c.status;
    }
}

TEST_F(CurlTransportTest, SendsExactlyTheRequestedHeaderFields)
{
    github.on(Host::api, "GET", "/api", Reply::json("{}"));
    github.on(Host::api, "POST", "/graphql", Reply::json("{}"));
    github.on(Host::web, "GET", "/users/octo/contributions", Reply::html("<html></html>"));

    // The server logs the path without the query and the query decoded, so is%3Apr is looked up as
    // "is:pr" below.
    transport.send(get(github.apiBaseURL() + "/api?q=is%3Apr", FakeGitHub::apiHeaders("ghp_secret")), {});
    auto post = get(github.apiBaseURL() + "/graphql", FakeGitHub::apiHeaders("ghp_secret"));
    post.method = "POST";
    post.body = R"({"query":"query { viewer { login } }","variables":{}})";
    transport.send(post, {});
    transport.send(get(github.webBaseURL() + "/users/octo/contributions", FakeGitHub::webHeaders()), {});

    const auto log = github.requests();
    // Stops the test here if a request is missing, since the indexed reads below would run past
    // the end.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].path, "/api");
    EXPECT_EQ(log[0].query.at("q"), "is:pr");
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].body, post.body);
    // No Content-Type (libcurl would add one to a POST), no Expect; Accept-Encoding is the transport's own.
    EXPECT_FALSE(log[1].header("Content-Type"));
    EXPECT_EQ(log[2].host, Host::web);
    EXPECT_TRUE(github.everyRequestHasGitHubHeaders("ghp_secret"));

    // The checks catch a stray field, a missing one and a token sent to the web host.
    transport.send(get(github.webBaseURL() + "/users/octo/contributions", FakeGitHub::apiHeaders("ghp_secret")), {});
    EXPECT_FALSE(github.everyRequestHasGitHubHeaders("ghp_secret"));
    // The first entry is the API request with its token, so it must not pass for a web request.
    EXPECT_FALSE(FakeGitHub::sentExactly(github.requests()[0], FakeGitHub::webHeaders()));

    // Without any field, nothing but the protocol's and the transport's own is sent (libcurl's default Accept is
    // suppressed too).
    github.clearLog();
    transport.send(get(github.apiBaseURL() + "/api"), {});
    EXPECT_TRUE(FakeGitHub::sentExactly(github.requests().at(0), {}));
}

TEST_F(CurlTransportTest, HeaderValuesWithControlCharactersAreNeverSent)
{
    github.on(Host::api, "GET", "/api", Reply::json("{}"));
    // The length 5 keeps the NUL inside the last token; without it the string would end after
    // "ghp". A carriage return and line feed in a value would otherwise start a header field of
    // its own.
    for (const std::string& token : {std::string("ghp_a\r\nX-Injected: 1"), std::string("ghp_a\n"),
             std::string("\tghp"), std::string("ghp\x7F"), std::string("ghp\0x", 5)}) {
        // A token that can't be put in a header is reported like one that GitHub rejects with 401.
        EXPECT_EQ(failure(transport, get(github.apiBaseURL() + "/api", FakeGitHub::apiHeaders(token))),
            GitHubError::unauthorized());
    }
    // Field names are checked too: neither a space nor an empty name is accepted.
    EXPECT_EQ(failure(transport, get(github.apiBaseURL() + "/api", {{"Bad Name", "x"}})), GitHubError::unauthorized());
    EXPECT_EQ(failure(transport, get(github.apiBaseURL() + "/api", {{"", "x"}})), GitHubError::unauthorized());
    // The refusal comes before anything is sent, so the server has seen none of these requests.
    EXPECT_EQ(github.requestCount(), 0u);
}

TEST_F(CurlTransportTest, FollowsNoRedirect)
{
    // The target lies on the other host, so a followed redirect would show up in the web log
    // checked below.
    Reply moved = Reply::withStatus(302);
    moved.headers = {{"Location", github.webBaseURL() + "/stolen"}};
    github.on(Host::api, "GET", "/moved", moved);
    const auto answer = transport.send(get(github.apiBaseURL() + "/moved", FakeGitHub::apiHeaders("ghp_x")), {});
    EXPECT_EQ(answer.response.status, 302);
    EXPECT_EQ(github.requestCount(), 1u);
    EXPECT_TRUE(github.requests(Host::web).empty());
}

TEST_F(CurlTransportTest, RepliesAboveTheCapAreMalformed)
{
    // The cap is inclusive: 1000 bytes pass and 1001 do not.
    CurlTransport small(1000);
    // A chunked reply does not announce its length, so its size is known only as the data arrives.
    // Both forms must hit the same limit.
    for (const bool chunked : {false, true}) {
        Reply exact = Reply::html(std::string(1000, 'x'));
        exact.chunked = chunked;
        github.on(Host::web, "GET", "/page", exact);
        EXPECT_EQ(small.send(get(github.webBaseURL() + "/page"), {}).body.size(), 1000u);

        Reply larger = Reply::html(std::string(1001, 'x'));
        larger.chunked = chunked;
        github.on(Host::web, "GET", "/page", larger);
        EXPECT_EQ(failure(small, get(github.webBaseURL() + "/page")), GitHubError::malformedResponse()) << chunked;

        // 4 << 20 is 4194304 bytes, far above the cap, where the reply before exceeded it by one.
        Reply huge = Reply::html(std::string(4 << 20, 'x'));
        huge.chunked = chunked;
        github.on(Host::web, "GET", "/page", huge);
        EXPECT_EQ(failure(small, get(github.webBaseURL() + "/page")), GitHubError::malformedResponse()) << chunked;
    }
}

TEST_F(CurlTransportTest, NetworkFailuresAreOfflineAndOtherSchemesMalformed)
{
    const vesk::testing::RefusedPort refused;
    EXPECT_EQ(
        failure(transport, get("http://127.0.0.1:" + std::to_string(refused.port()) + "/x")), GitHubError::offline());
    // TLS verification: the fake speaks plain HTTP, so a TLS handshake with it fails.
    EXPECT_EQ(failure(transport, get("https://127.0.0.1:" + std::to_string(github.port(Host::api)) + "/x")),
        GitHubError::offline());
    // Only addresses with an explicit http or https scheme are accepted. The last one matters
    // because libcurl by itself guesses a scheme when none is given.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "127.0.0.1/x"})
        EXPECT_EQ(failure(transport, get(url)), GitHubError::malformedResponse()) << url;
    // The failed TLS handshake reached the server's port but does not count as a request.
    EXPECT_EQ(github.requestCount(), 0u);
}

TEST_F(CurlTransportTest, WithoutAUsableLibcurlEveryRequestIsOfflineAndNothingIsSent)
{
    github.on(Host::api, "GET", "/status", Reply::json("{}"));
    // Not there at all, and there but without libcurl's functions.
    for (const char* library : {"libvesk-absent.so.0", "libc.so.6"}) {
        CurlTransport::Options options;
        options.library = library;
        // Construction succeeds even with an unusable library; the problem shows only when a
        // request is sent.
        CurlTransport missing(options);
        EXPECT_EQ(failure(missing, get(github.apiBaseURL() + "/status")), GitHubError::offline()) << library;
        // Sent twice on purpose: a later request must fail in the same way as the first.
        EXPECT_EQ(failure(missing, get(github.apiBaseURL() + "/status")), GitHubError::offline()) << library;
        std::stop_source stop;
        stop.request_stop();
        // A stop takes precedence over the missing library, so the caller sees Cancelled and not
        // offline.
        EXPECT_THROW(missing.send(get(github.apiBaseURL() + "/status"), stop.get_token()), Cancelled) << library;
    }
    EXPECT_EQ(github.requestCount(), 0u);
}

TEST_F(CurlTransportTest, IdleTimeOutIsOffline)
{
    Reply silent;
    silent.hold = true;
    github.on(Host::api, "GET", "/silent", silent);
    auto request = get(github.apiBaseURL() + "/silent");
    // The server holds the reply back, so no byte arrives and one idle second ends the exchange.
    request.timeout = Seconds {1};
    EXPECT_EQ(failure(transport, request), GitHubError::offline());
}

TEST_F(CurlTransportTest, AStopRequestCancelsPromptly)
{
    Reply silent;
    silent.hold = true;
    github.on(Host::api, "GET", "/silent", silent);

    std::stop_source stop;
    std::jthread stopper([&] {
        // Waits until the server has the request, so that the stop hits a running exchange and not
        // the case of an early stop tested below.
        github.waitForRequests(1);
        stop.request_stop();
    });
    // With the default 60-second time-out only the stop request can end this exchange.
    EXPECT_THROW(transport.send(get(github.apiBaseURL() + "/silent"), stop.get_token()), Cancelled);
    stopper.join();

    // A stop requested before the call sends nothing.
    github.clearLog();
    // A stop source can't be reset, so its token is still stopped here.
    EXPECT_THROW(transport.send(get(github.apiBaseURL() + "/silent"), stop.get_token()), Cancelled);
    EXPECT_EQ(github.requestCount(), 0u);
}

TEST_F(CurlTransportTest, FakeHostsComeFromTheEnvironment)
{
    // The lambda limits both ScopedEnv objects to the one call that reads the environment; the
    // returned hosts are complete before the two are destroyed.
    const auto hosts = [&] {
        const ScopedEnv api(GitHubHosts::kAPIVariable, github.apiBaseURL().c_str());
        const ScopedEnv web(GitHubHosts::kWebVariable, github.webBaseURL().c_str());
        return GitHubHosts::fromEnvironment();
    }();
    EXPECT_EQ(hosts, github.hosts());

    github.on(Host::api, "GET", "/rate_limit", Reply::json(R"({"resources":{}})"));
    EXPECT_EQ(transport.send(get(hosts.apiBaseURL + "/rate_limit"), {}).body, R"({"resources":{}})");
}

TEST_F(CurlTransportTest, RepliesComeCompressedAndTheCapCountsDecodedBytes)
{
    // A long, repetitive body compresses well. The closing empty object follows the last comma of
    // the loop and keeps the text valid JSON.
    std::string json = "{\"items\":[";
    for (int i = 0; i < 2000; ++i)
        json += R"({"id":"PR_kwDOAbCd)" + std::to_string(i) + R"(","title":"Make the thing faster"},)";
    json += "{}]}";
    github.on(Host::api, "GET", "/search/issues", Reply::json(json));
    github.on(Host::web, "GET", "/users/octo/contributions", Reply::html("<html>" + json + "</html>"));
    for (const auto& [url, body] : {std::pair(github.apiBaseURL() + "/search/issues", json),
             std::pair(github.webBaseURL() + "/users/octo/contributions", "<html>" + json + "</html>")}) {
        const auto answer = transport.send(get(url), {});
        EXPECT_EQ(answer.body, body);
        // The body arrives decoded while the response still lists the gzip encoding exactly once.
        // Content-Length is the size on the wire, and less than a tenth of the body's size shows
        // that the data really travelled compressed.
        const auto encodings = std::count_if(answer.response.headers.begin(), answer.response.headers.end(),
            [](const auto& field) { return field.first == "Content-Encoding" && field.second == "gzip"; });
        EXPECT_EQ(encodings, 1) << url;
        EXPECT_LT(std::stoul(answer.response.header("Content-Length").value_or("0")), body.size() / 10) << url;
    }

    // The cap holds the decoded body, however small the compressed one.
    CurlTransport small(1000);
    // 1000 equal characters shrink to a few bytes, so both replies are tiny on the wire and only
    // the decoded size, 1000 against 1001, separates them.
    github.on(Host::web, "GET", "/page", Reply::gzipped(FakeGitHub::gzip(std::string(1000, 'x'))));
    EXPECT_EQ(small.send(get(github.webBaseURL() + "/page"), {}).body, std::string(1000, 'x'));
    github.on(Host::web, "GET", "/page", Reply::gzipped(FakeGitHub::gzip(std::string(1001, 'x'))));
    EXPECT_EQ(failure(small, get(github.webBaseURL() + "/page")), GitHubError::malformedResponse());

    // A compressed bomb: 64 KB that would inflate to 64 MB, refused once the inflated bytes pass the cap.
    const auto bomb = FakeGitHub::gzip(std::string(64 << 20, '\0'));
    // Makes sure the bomb is small when compressed, under 102400 bytes, so that the refusal can
    // only be due to its decoded size.
    ASSERT_LT(bomb.size(), 100u << 10);
    github.on(Host::api, "GET", "/bomb", Reply::gzipped(bomb));
    EXPECT_EQ(failure(small, get(github.apiBaseURL() + "/bomb")), GitHubError::malformedResponse());
    // The default cap refuses it too, which places that cap below 64 MB.
    EXPECT_EQ(failure(transport, get(github.apiBaseURL() + "/bomb")), GitHubError::malformedResponse());

    // A body that does not decode is no answer either.
    github.on(Host::api, "GET", "/broken", Reply::gzipped("not gzip at all"));
    EXPECT_EQ(failure(transport, get(github.apiBaseURL() + "/broken")), GitHubError::malformedResponse());
}

TEST_F(CurlTransportTest, EachHostKeepsOneConnectionAndNothingOfARequestCarriesOver)
{
    // The cookie and the authentication challenge invite a client that keeps state to answer them
    // in its next request; the log check below would reveal that.
    Reply withCookie = Reply::json("{}");
    withCookie.headers = {{"Set-Cookie", "session=abc; Path=/"}, {"WWW-Authenticate", "Basic realm=\"x\""}};
    github.on(Host::api, "GET", "/api", withCookie);
    github.on(Host::web, "GET", "/page", Reply::html("<html></html>"));
    for (int round = 0; round < 5; ++round) {
        transport.send(get(github.apiBaseURL() + "/api", FakeGitHub::apiHeaders("ghp_secret")), {});
        transport.send(get(github.webBaseURL() + "/page", FakeGitHub::webHeaders()), {});
        // The bare request follows one with a token to the same host and shares its connection,
        // which is where a leftover field would show.
        transport.send(get(github.apiBaseURL() + "/api"), {});
    }
    // Fifteen requests used two connections, one per host, although the hosts alternate.
    EXPECT_EQ(github.connectionCount(Host::api), 1u);
    EXPECT_EQ(github.connectionCount(Host::web), 1u);

    // Every request carried its own fields only: no token, cookie or credential from the one before.
    const auto log = github.requests();
    ASSERT_EQ(log.size(), 15u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        // Mirrors the order of the loop above: of each three requests the first has API fields,
        // the second web fields and the third none. Index 4, for example, is 1 modulo 3 and so a
        // web request.
        const auto expected = i % 3 == 0 ? FakeGitHub::apiHeaders("ghp_secret")
            : i % 3 == 1                 ? FakeGitHub::webHeaders()
                                         : HTTPHeaders {};
        EXPECT_TRUE(FakeGitHub::sentExactly(log[i], expected)) << i;
    }

    // A request that failed or was stopped leaves the transport as good as before.
    Reply silent;
    silent.hold = true;
    github.on(Host::api, "GET", "/silent", silent);
    auto idle = get(github.apiBaseURL() + "/silent");
    idle.timeout = Seconds {1};
    EXPECT_EQ(failure(transport, idle), GitHubError::offline());
    std::stop_source stop;
    std::jthread stopper([&] {
        // Fifteen requests came from the rounds and the sixteenth was the one that timed out, so
        // the seventeenth is the one to be stopped. A lower number would trigger the stop before
        // it was sent.
        github.waitForRequests(17);
        stop.request_stop();
    });
    EXPECT_THROW(transport.send(get(github.apiBaseURL() + "/silent"), stop.get_token()), Cancelled);
    stopper.join();
    EXPECT_EQ(transport.send(get(github.apiBaseURL() + "/api"), {}).response.status, 200);
}

// A reply that keeps a byte coming every half second never meets the idle time-out; the total deadline ends it.
TEST_F(CurlTransportTest, ADeadlineEndsAReplyThatDripsIn)
{
    // 42 bytes at one per half second take about 21 seconds, well beyond the two-second deadline.
    Reply dripping = Reply::json(std::string(40, ' ') + "{}");
    dripping.drip = Seconds {0.5};
    github.on(Host::api, "GET", "/drip", dripping);
    CurlTransport::Options options;
    options.deadline = Seconds {2};
    CurlTransport withDeadline(options);
    const auto request = get(github.apiBaseURL() + "/drip");
    // Confirms that the idle limit is still 60 seconds, so only the deadline can be what ends this
    // exchange.
    ASSERT_EQ(request.timeout, Seconds {60});
    EXPECT_EQ(failure(withDeadline, request), GitHubError::offline());
    EXPECT_EQ(CurlTransport::kDefaultDeadline, Seconds {120});
}
