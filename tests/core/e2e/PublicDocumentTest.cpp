/*
 * Checks that fetchPublicDocument gives a body for a 200 reply and nullopt for other statuses,
 * oversized bodies and refused connections, while a stop is thrown as Cancelled.
 */
#include <gtest/gtest.h>

#include "github/CurlTransport.h"
#include "github/PublicDocument.h"
#include "model/Cancelled.h"
#include "support/FakeGitHub.h"
#include "support/RefusedPort.h"

using namespace vesk;
using vesk::testing::FakeGitHub;
using Host = FakeGitHub::Host;
using Reply = FakeGitHub::Reply;

TEST(PublicDocumentTest, OnlyA200BodyCountsAndNoCredentialIsSent)
{
    FakeGitHub server;
    // The cap of 1024 bytes is set low so that the 2048 spaces served further down exceed it.
    CurlTransport transport(1024);
    const std::string url = server.webBaseURL() + "/feed.json";

    server.on(Host::web, "GET", "/feed.json", Reply::json(R"({"version":"1.4.0"})"));
    EXPECT_EQ(fetchPublicDocument(transport, url, {}), R"({"version":"1.4.0"})");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(
        FakeGitHub::sentExactly(server.requests()[0], {{"User-Agent", "Veskograph"}, {"Accept", "application/json"}}));

    // Success codes other than 200 count no more than errors do, and a redirect yields nothing
    // either.
    for (const std::int64_t status : {204, 301, 404, 500}) {
        server.on(Host::web, "GET", "/feed.json", Reply::json("{}", status));
        EXPECT_EQ(fetchPublicDocument(transport, url, {}), std::nullopt) << status;
    }
    server.on(Host::web, "GET", "/feed.json", Reply::json(std::string(2048, ' ')));
    EXPECT_EQ(fetchPublicDocument(transport, url, {}), std::nullopt) << "larger than the transport's cap";
    const vesk::testing::RefusedPort refused;
    EXPECT_EQ(fetchPublicDocument(transport, "http://127.0.0.1:" + std::to_string(refused.port()) + "/feed.json", {}),
        std::nullopt);

    // The stop is requested before the call, so Cancelled must come out instead of nullopt.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(fetchPublicDocument(transport, url, stop.get_token()), Cancelled);
}
