#include <gtest/gtest.h>

#include "text/LoopbackURL.h"

using namespace vesk;

// The one check of every address that may point at this machine: the GitHub test hosts and plain-http feeds.
TEST(LoopbackURL, OnlyHostsReachedWithoutANameLookupAreLoopback)
{
    // Each text with the base it gives when its host is loopback.
    const std::vector<std::pair<std::string, std::optional<std::string>>> bases {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:80/path", "http://127.0.0.1:80"},
        {"http://127.0.0.1:80?x=1", "http://127.0.0.1:80"},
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
    for (const auto& [text, expected] : bases) {
        const auto url = parseLoopbackURL(text);
        EXPECT_EQ(url ? std::optional(url->base) : std::nullopt, expected) << text;
    }

    // The rest stays as written; only scheme and host are lower-cased.
    EXPECT_EQ(parseLoopbackURL("HTTP://LocalHost:9/Feed.JSON?v=1#x"),
        (LoopbackURL {"http://localhost:9", "/Feed.JSON?v=1#x"}));
    EXPECT_EQ(parseLoopbackURL("http://127.0.0.1"), (LoopbackURL {"http://127.0.0.1", ""}));
    EXPECT_FALSE(parseLoopbackURL("http://127.0.0.1@evil.com/feed.json"));
    EXPECT_FALSE(parseLoopbackURL("http://user@127.0.0.1/feed.json"));
}
