
#include <gtest/gtest.h>

#include "github/GitHubHosts.h"
#include "support/ScopedEnv.h"

using namespace vesk;

TEST(GitHubHosts, OnlyLoopbackBaseURLsAreAccepted)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"HTTP://127.0.0.1:1", "http://127.0.0.1:1"},
        {"https://127.1.2.3", "https://127.1.2.3"},
        {"http://localhost:9", "http://localhost:9"},
        {"http://[::1]:443", "http://[::1]:443"},
        {"http://[::1]", "http://[::1]"},
        {"http://10.0.0.1:80", std::nullopt},
        {"http://api.github.com", std::nullopt},
        {"http://127.0.0.1.evil.com", std::nullopt},
        {"http://127.0.0.1@evil.com", std::nullopt},
        {"http://evil.com@127.0.0.1", std::nullopt},
        {"http://127.0.0.1:80/path", std::nullopt},
        {"http://127.0.0.1:80?x=1", std::nullopt},
        {"http://127.0.0.1:", std::nullopt},
        {"http://127.0.0.1:99999", std::nullopt},
        {"http://127.0.0.256", std::nullopt},
        {"http://127.0.0", std::nullopt},
        {"ftp://127.0.0.1", std::nullopt},
        {"127.0.0.1:80", std::nullopt},
        {"http://[::2]", std::nullopt},
        {"", std::nullopt},
        {"http://127.255.255.254:1", "http://127.255.255.254:1"},
        {"http://127.0.0.0", std::nullopt},
        // Forms libcurl does not take for an address and hands to the resolver.
        {"http://127.08.0.1", std::nullopt},
        {"http://127.0.0.09:1", std::nullopt},
        {"http://0127.0.0.1", std::nullopt},
        {"http://127.000.0.1", std::nullopt},
        {"http://127.0.0.00", std::nullopt},
        // Other spellings of an address that are not the canonical dotted form.
        {"http://127.1", std::nullopt},
        {"http://127.0.1", std::nullopt},
        {"http://2130706433", std::nullopt},
        {"http://0x7f.0.0.1", std::nullopt},
        {"http://0x7f000001", std::nullopt},
        {"http://127.0.0.1.", std::nullopt},
        {"http://localhost.", std::nullopt},
        {"http://[0:0:0:0:0:0:0:1]", std::nullopt},
        {"http://[::ffff:127.0.0.1]", std::nullopt},
        {"http://127.255.255.255", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GitHubHosts::loopbackBaseURL(text), expected) << text;
}

TEST(GitHubHosts, EnvironmentMayPointAtLoopbackOnly)
{
    EXPECT_EQ(GitHubHosts::production().apiBaseURL, "https://api.github.com");
    EXPECT_EQ(GitHubHosts::production().webBaseURL, "https://github.com");

    const auto hosts = [] {
        const vesk::testing::ScopedEnv api(GitHubHosts::kAPIVariable, "http://127.0.0.1:4000");
        const vesk::testing::ScopedEnv web(GitHubHosts::kWebVariable, "http://example.com:4001");
        return GitHubHosts::fromEnvironment();
    }();
    EXPECT_EQ(hosts.apiBaseURL, "http://127.0.0.1:4000");
    EXPECT_EQ(hosts.webBaseURL, "https://github.com");
    EXPECT_EQ(GitHubHosts::fromEnvironment(), GitHubHosts::production());
}
