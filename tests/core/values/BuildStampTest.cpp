/*
 * Pins down how a build stamp is filled from a map of bundle values, summarised, compared with
 * another stamp and carried through JSON. The tests share no state. A value that is absent or not
 * text becomes "unknown", and the comparison later treats that word as no name at all, so two
 * stamps count as different only when both name a version and a build.
 */
#include <gtest/gtest.h>

#include "model/BuildStamp.h"

using namespace vesk;

TEST(BuildStamp, ReadsTextValuesOnly)
{
    const auto empty = BuildStamp::fromInfo({});
    EXPECT_EQ(empty, (BuildStamp {"unknown", "unknown", "unknown"}));
    EXPECT_EQ(empty.summary(), "unknown (unknown, unknown)");

    // The build is the integer 27, not text, so it reads as "unknown". The empty commit is text
    // and is kept as it is.
    const auto stamp = BuildStamp::fromInfo({{"CFBundleShortVersionString", std::string("1.4")},
        {"CFBundleVersion", std::int64_t {27}}, {"VeskographCommit", std::string("")}});
    EXPECT_EQ(stamp, (BuildStamp {"1.4", "unknown", ""}));
    EXPECT_EQ((BuildStamp {"1.4", "27", "abc1234"}).summary(), "1.4 (27, abc1234)");
}

TEST(BuildStamp, CurrentIsConfiguredByTheBuild)
{
    // The commit only has to be non-empty, so "unknown" passes for it but not for the version.
    const auto stamp = BuildStamp::current();
    EXPECT_FALSE(stamp.version.empty());
    EXPECT_NE(stamp.version, "unknown");
    EXPECT_FALSE(stamp.commit.empty());
}

TEST(BuildStamp, Differs)
{
    // The commit takes no part in the comparison: "def" against "abc" with the same version and
    // build is no difference.
    const BuildStamp reader {"1.4", "27", "abc"};
    EXPECT_FALSE(BuildStamp::differs(std::nullopt, reader));
    EXPECT_FALSE(BuildStamp::differs(BuildStamp {"1.4", "27", "def"}, reader));
    EXPECT_TRUE(BuildStamp::differs(BuildStamp {"1.4", "28", "abc"}, reader));
    EXPECT_TRUE(BuildStamp::differs(BuildStamp {"1.5", "27", "abc"}, reader));
    // The placeholder is matched with its exact case, so "Unknown" counts as a real build name.
    EXPECT_TRUE(BuildStamp::differs(BuildStamp {"1.4", "Unknown", "abc"}, reader));
    for (const char* unnamed : {"", "unknown"}) {
        EXPECT_FALSE(BuildStamp::differs(BuildStamp {unnamed, "99", "x"}, reader));
        EXPECT_FALSE(BuildStamp::differs(BuildStamp {"9.9", unnamed, "x"}, reader));
        EXPECT_FALSE(BuildStamp::differs(BuildStamp {"9.9", "99", "x"}, BuildStamp {unnamed, "27", "abc"}));
        EXPECT_FALSE(BuildStamp::differs(BuildStamp {"9.9", "99", "x"}, BuildStamp {"1.4", unnamed, "abc"}));
    }
}

TEST(BuildStamp, Json)
{
    const BuildStamp stamp {"1.4", "27", "abc1234"};
    EXPECT_EQ(stamp.toJson().dump(), R"({"build":"27","commit":"abc1234","version":"1.4"})");
    EXPECT_EQ(json::decode<BuildStamp>(stamp.toJson()), stamp);
    // Unknown keys are ignored, but all three known ones must be present and be text.
    EXPECT_EQ(json::decode<BuildStamp>(json::parse(R"({"version":"1","build":"2","commit":"3","extra":1})")),
        (BuildStamp {"1", "2", "3"}));
    EXPECT_THROW(json::decode<BuildStamp>(json::parse(R"({"version":"1","build":"2"})")), DecodingError);
    EXPECT_THROW(json::decode<BuildStamp>(json::parse(R"({"version":"1","build":2,"commit":"3"})")), DecodingError);
}
