#include <gtest/gtest.h>

#include "app/model/SnapshotRebuild.h"
#include "cache/MeasurementCache.h"

using namespace vesk;

namespace {

const Instant kNow = Instant {} + Seconds {800'000'000};

PullRequestRecord record(const std::string& id, Seconds beforeNow)
{
    return {id, 1, "Title " + id, "octo/repo", "https://github.com/octo/repo/pull/1", false, kNow - beforeNow,
        kNow - beforeNow + Seconds {60}};
}

std::vector<std::string> ids(const std::vector<PullRequestRecord>& records)
{
    std::vector<std::string> out;
    for (const auto& record : records)
        out.push_back(record.id);
    return out;
}

// A rebuild for `account` as the model prepares it, carrying the builder and the records' version of the last one.
SnapshotRebuild rebuildFor(const std::shared_ptr<MeasurementCache>& cache, const std::string& account,
    const SnapshotBuilder& builder, std::optional<std::uint64_t> recordsVersion)
{
    SnapshotRebuild rebuild;
    rebuild.cache = cache;
    rebuild.builder = builder;
    rebuild.account = account;
    rebuild.settings.login = account;
    rebuild.settings.metric = Metric::prsMerged;
    rebuild.settings.timeZoneID = "UTC";
    rebuild.tokenUsable = true;
    rebuild.now = kNow;
    rebuild.locale = "en_US";
    rebuild.recordsVersion = recordsVersion;
    rebuild.run();
    return rebuild;
}

} // namespace

// The records come from the snapshot's own read (in storage order) and must list as the cache does: by creation,
// ties in the order first stored; they are given again only when that read is newer or the account changed.
TEST(SnapshotRebuildTest, RecordsComeFromTheSnapshotsReadInTheCachesOrderAndOnlyWhenTheyMoved)
{
    auto cache = std::make_shared<MeasurementCache>();
    cache->reset("octo");
    cache->replacePullRequests({record("c", Seconds {300}), record("b", Seconds {3600}), record("a", Seconds {3600}),
                                   record("d", Seconds {1800})},
        kNow - Seconds {86400.0 * 40}, false, {}, kNow);

    auto first = rebuildFor(cache, "octo", SnapshotBuilder {}, std::nullopt);
    ASSERT_FALSE(first.failure);
    ASSERT_TRUE(first.records);
    EXPECT_EQ(ids(*first.records), ids(cache->pullRequests()));
    EXPECT_EQ(ids(*first.records), (std::vector<std::string> {"b", "a", "d", "c"}));
    EXPECT_EQ(first.snapshot.todayCount, 4);
    EXPECT_EQ(first.readVersion, cache->version());

    // Nothing written since: the builder handed back keeps its read and the records stay as they are.
    auto again = rebuildFor(cache, "octo", first.builder, first.readVersion);
    EXPECT_FALSE(again.records);
    EXPECT_EQ(again.snapshot.todayCount, 4);

    // Another measured account (the model then has no records version): the cache holds none of its rows.
    auto other = rebuildFor(cache, "mona", again.builder, std::nullopt);
    ASSERT_TRUE(other.records);
    EXPECT_TRUE(other.records->empty());

    // A write: read again, the new record among the others.
    cache->upsertPullRequests({record("e", Seconds {60})}, kNow - Seconds {86400.0 * 40}, false, {}, kNow);
    auto written = rebuildFor(cache, "OCTO", again.builder, again.readVersion);
    ASSERT_TRUE(written.records);
    EXPECT_EQ(ids(*written.records), (std::vector<std::string> {"b", "a", "d", "c", "e"}));
    EXPECT_EQ(written.snapshot.todayCount, 5);
}

// Without an account the placeholder leads with the problems, and the records are those of a cache naming nobody.
TEST(SnapshotRebuildTest, WithoutAnAccountThePlaceholderCarriesTheProblems)
{
    auto cache = std::make_shared<MeasurementCache>();
    SnapshotRebuild rebuild;
    rebuild.cache = cache;
    rebuild.problems = {"The keyring is locked."};
    rebuild.now = kNow;
    rebuild.run();
    ASSERT_FALSE(rebuild.failure);
    EXPECT_EQ(rebuild.snapshot.login, "");
    ASSERT_FALSE(rebuild.snapshot.notices.empty());
    EXPECT_EQ(rebuild.snapshot.notices.front(), "The keyring is locked.");
    ASSERT_TRUE(rebuild.records);
    EXPECT_TRUE(rebuild.records->empty());
}
