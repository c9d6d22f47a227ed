/*
 * Tests which hosts GitHub requests may go to. The production hosts apply by default, and the
 * environment may replace them only with loopback base URLs. Any other value sets a refusal naming
 * the variable at fault, and a client built on such hosts throws before it reaches its transport
 * or takes a search slot.
 */
#include <gtest/gtest.h>

#include "github/GitHubClient.h"
#include "github/GitHubError.h"
#include "github/GitHubHosts.h"
#include "support/ScopedEnv.h"

using namespace vesk;
using vesk::testing::ScopedEnv;

TEST(GitHubHosts, ABaseURLIsALoopbackURLWithoutPathOrQuery)
{
    // The scheme is lowercased and a single trailing slash dropped, giving one normal form to
    // which paths can be appended.
    EXPECT_EQ(GitHubHosts::loopbackBaseURL("HTTP://127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_EQ(GitHubHosts::loopbackBaseURL("http://[::1]"), "http://[::1]");
    // In turn: a path, a query, a second slash, an octet with a leading zero, and a host that is
    // not loopback.
    for (const char* refused : {"http://127.0.0.1:80/path", "http://127.0.0.1:80?x=1", "http://127.0.0.1//",
             "http://127.08.0.1", "http://api.github.com"})
        EXPECT_FALSE(GitHubHosts::loopbackBaseURL(refused)) << refused;
}

TEST(GitHubHosts, TheEnvironmentMayPointAtLoopbackAndAnythingElseStopsEveryRequest)
{
    EXPECT_EQ(GitHubHosts::production().apiBaseURL, "https://api.github.com");
    EXPECT_EQ(GitHubHosts::production().webBaseURL, "https://github.com");
    // Holds only if the test run itself starts with neither variable set.
    EXPECT_EQ(GitHubHosts::fromEnvironment(), GitHubHosts::production());

    struct Case {
        const char* api;
        const char* web;
        std::vector<const char*> named; // the variables the refusal names
    };
    // An empty value is refused, not treated as unset, and even the production URLs are refused
    // when they arrive through the variables.
    const Case cases[] {
        {"http://127.0.0.1:4000", "http://127.0.0.1:4001", {}},
        {"http://127.0.0.1:4000", "http://example.com:4001", {GitHubHosts::kWebVariable}},
        {"http://127.08.0.1:4000", nullptr, {GitHubHosts::kAPIVariable}},
        {"", "http://127.0.0.1:4001", {GitHubHosts::kAPIVariable}},
        {"https://api.github.com", "https://github.com", {GitHubHosts::kAPIVariable, GitHubHosts::kWebVariable}},
    };
    for (const auto& c : cases) {
        const ScopedEnv api(GitHubHosts::kAPIVariable, c.api);
        const ScopedEnv web(GitHubHosts::kWebVariable, c.web);
        const auto hosts = GitHubHosts::fromEnvironment();
        const std::string label = std::string(c.api ? c.api : "-") + " " + (c.web ? c.web : "-");
        // Must be an ASSERT: the loop below dereferences the refusal and may run only when there
        // is one.
        ASSERT_EQ(hosts.refusal.has_value(), !c.named.empty()) << label;
        if (!hosts.refusal) {
            EXPECT_EQ(hosts.apiBaseURL, "http://127.0.0.1:4000");
            EXPECT_EQ(hosts.webBaseURL, "http://127.0.0.1:4001");
        }
        for (const char* variable : c.named)
            EXPECT_NE(hosts.refusal->find(variable), std::string::npos) << *hosts.refusal;
    }
}

namespace {

// Throws the same offline error that a refused search gives, so the exception cannot tell the two
// apart; the count can.
struct CountingTransport : HTTPTransport {
    int sent = 0;
    HTTPReply send(const HTTPRequest&, std::stop_token) override
    {
        ++sent;
        throw GitHubError::offline();
    }
};

} // namespace

TEST(GitHubHosts, AClientOnRefusedHostsSendsNothingAndCountsNoSearch)
{
    auto transport = std::make_shared<CountingTransport>();
    // The clock stands still and the wait returns at once, so the test never sleeps and no search
    // can age out of the window.
    auto limiter = std::make_shared<SearchRateLimiter>(
        [] { return instantFromUnixSeconds(1'700'000'000); }, [](Seconds, std::stop_token) {});
    GitHubHosts hosts;
    // The refusal alone has to stop the client, whatever the base URLs hold.
    hosts.refusal = "refused";
    const GitHubClient client(transport, limiter, hosts);
    const AccessToken token("t1", "github_pat_11AAAAAAA0octo");
    const Instant now = instantFromUnixSeconds(1'700'000'000);

    EXPECT_THROW(client.viewerLogin(token.value()), GitHubError);
    EXPECT_THROW(client.profileCalendar("octo"), GitHubError);
    EXPECT_THROW(client.contributionCalendar("octo", token.value(), now - Seconds {86400}, now), GitHubError);
    // Written out because EXPECT_THROW checks the type only, and here the exact error case
    // matters.
    try {
        client.authoredPullRequests("octo", token, now - Seconds {86400}, now);
        ADD_FAILURE() << "a search went through";
    } catch (const GitHubError& error) {
        EXPECT_EQ(error, GitHubError::offline());
    }
    EXPECT_EQ(transport->sent, 0);
    // A refused search must not use up part of the search allowance.
    EXPECT_EQ(limiter->requestsInWindow(), 0);
}
