#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include "platform/UpdateFeed.h"

using namespace vesk;

TEST(UpdateFeedTest, VersionsCompareByNumericComponents)
{
    using O = std::strong_ordering;
    struct Case {
        const char* a;
        const char* b;
        std::optional<O> order;
    };
    const Case table[] {
        {"1.10", "1.9", O::greater},
        {"1.4", "1.4.0", O::equal},
        {"1.4.0.0", "1.4", O::equal},
        {"2", "1.99.99", O::greater},
        {"0.1.0", "0.1.1", O::less},
        {"01.2", "1.2", O::equal},
        {"999999999.0", "999999998", O::greater},
        {"1.2.3.4.5.6.7.8", "1.2.3.4.5.6.7.9", O::less},
    };
    for (const auto& c : table)
        EXPECT_EQ(UpdateFeed::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;

    for (const char* bad :
        {"", "1.", ".1", "1..2", "v1.2", "1.2-beta", "1.2 ", "+1", "-1", "1.1000000000", "1.2.3.4.5.6.7.8.9", "١.٢"}) {
        EXPECT_FALSE(UpdateFeed::parseVersion(bad)) << bad;
        EXPECT_FALSE(UpdateFeed::compareVersions(bad, "1.0")) << bad;
    }
}

TEST(UpdateFeedTest, AddressesWeFetchAndOpen)
{
    struct Case {
        const char* url;
        bool feed;
        bool page;
    };
    const Case table[] {
        {"https://updates.example.org/veskograph.json", true, false},
        {"https://github.com/veskograph/veskograph/releases/tag/v1.2.0", true, true},
        {"https://GitHub.com/veskograph/veskograph/releases", true, true},
        {"https://github.com:443/o/r/releases", true, true},
        {"https://github.com:8443/o/r/releases", true, false},
        {"https://github.com", true, false},
        {"https://user:secret@github.com/o/r/releases", false, false},
        {"https://token@updates.example.org/feed.json", false, false},
        {"https://github.com.evil.example/o/r", true, false},
        {"https://www.github.com/o/r/releases", true, false},
        {"https://api.github.com/repos/o/r/releases/latest", true, false},
        {"http://github.com/o/r/releases", false, false},
        {"http://127.0.0.1:8080/feed.json", true, false},
        {"http://127.45.0.9/feed.json", true, false},
        // The one loopback check: spellings the transport would hand to the resolver are not loopback.
        {"http://127.08.0.1/feed.json", false, false},
        {"http://127.1/feed.json", false, false},
        {"http://localhost:9/feed.json", true, false},
        {"http://[::1]:9/feed.json", true, false},
        {"http://128.0.0.1/feed.json", false, false},
        {"http://127.0.0.1.example.org/feed.json", false, false},
        {"http://127.0.0.256/feed.json", false, false},
        {"http://updates.example.org/feed.json", false, false},
        {"ftp://127.0.0.1/feed.json", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"//github.com/o/r", false, false},
        {"", false, false},
        {"https://github.com/o/r/releases\xff", false, false},
    };
    for (const auto& c : table) {
        EXPECT_EQ(UpdateFeed::isAllowedFeedURL(c.url), c.feed) << c.url;
        EXPECT_EQ(UpdateFeed::isReleasePage(c.url), c.page) << c.url;
    }
}

TEST(UpdateFeedTest, DecodingIsStrict)
{
    const auto offer = UpdateFeed::decode(
        R"({"version": "1.4.0", "url": "https://github.com/o/r/releases/tag/v1.4.0", "notes": ["later"]})");
    ASSERT_TRUE(offer) << offer.reason();
    EXPECT_EQ(*offer, (UpdateOffer {"1.4.0", "https://github.com/o/r/releases/tag/v1.4.0"}));

    struct Case {
        std::string bytes;
        // Our own reason after "The update feed is not valid: ", or none for bytes that do not read as a feed.
        const char* reasonHas;
        // What the log line says besides.
        const char* logHas;
    };
    const std::string page = R"("url": "https://github.com/o/r/releases")";
    const std::vector<Case> table {
        {"", nullptr, "not valid JSON"},
        {"[]", nullptr, "object"},
        {R"({"version": "1.4.0"})", nullptr, "url"},
        {"{" + page + "}", nullptr, "version"},
        {R"({"version": 2, )" + page + "}", nullptr, "string"},
        {std::string(300, '[') + std::string(300, ']'), nullptr, "nested too deeply"},
        {"{\"version\": \"2\xff\", " + page + "}", nullptr, "not valid JSON"},
        {R"({"version": "v2", )" + page + "}", "dotted numbers", nullptr},
        {R"({"version": "2", "url": "http://github.com/o/r/releases"})", "release page", nullptr},
        {R"({"version": "2", "url": "https://example.org/o/r/releases"})", "release page", nullptr},
        {R"({"version": "2", )" + page + R"(, "pad": ")" + std::string(UpdateFeed::kMaxFeedBytes, ' ') + "\"}",
            "larger than 64 KiB", nullptr},
    };
    static std::vector<std::string> logged;
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged.push_back(text.toStdString()); });
    for (const auto& c : table) {
        logged.clear();
        const auto result = UpdateFeed::decode(c.bytes);
        ASSERT_FALSE(result) << c.bytes.substr(0, 80);
        if (c.reasonHas) {
            EXPECT_EQ(result.reason().rfind("The update feed is not valid: ", 0), 0u) << result.reason();
            EXPECT_NE(result.reason().find(c.reasonHas), std::string::npos) << result.reason();
            EXPECT_TRUE(logged.empty());
        } else {
            EXPECT_EQ(result.reason(), UpdateFeed::kUnreadableMessage);
            ASSERT_EQ(logged.size(), 1u) << c.bytes.substr(0, 80);
            EXPECT_NE(logged.front().find(c.logHas), std::string::npos) << logged.front();
        }
    }
    qInstallMessageHandler(previous);
}
