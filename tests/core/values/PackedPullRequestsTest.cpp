/*
 * Pushes pull request records into a pack and checks that what comes out equals what went in. The
 * records are built by one helper and kept in a plain vector as the reference. The pack is then
 * read as a whole, by index and by iteration, so the three ways of reading have to agree.
 */
#include <gtest/gtest.h>

#include "model/PackedPullRequests.h"

using namespace vesk;

namespace {

PullRequestRecord record(std::string id, std::string title, std::string repository, std::optional<double> merged)
{
    PullRequestRecord r;
    r.id = std::move(id);
    // The number follows from the id's length: "PR_a" gives 4000 and the empty id gives 0.
    r.number = static_cast<std::int64_t>(r.id.size()) * 1000;
    r.title = std::move(title);
    r.repository = std::move(repository);
    r.url = "https://github.com/" + r.repository + "/pull/" + std::to_string(r.number);
    r.isDraft = !merged;
    r.createdAt = Instant {Seconds {7.25}};
    if (merged)
        r.mergedAt = Instant {Seconds {*merged}};
    return r;
}

// Every field comes back as pushed, in order, whatever its texts and through growth and shrinking; repositories
// differing only in case stay apart.
TEST(PackedPullRequestsTest, GivesBackEveryRecordAsPushed)
{
    std::vector<PullRequestRecord> in {
        record("PR_a", "Fix the «dial»", "octo/widgets", 0.0),
        record("", "", "", std::nullopt),
        record("PR_c", "A title long enough to leave the small-string buffer behind", "octo/widgets", -1.5),
        record("PR_d", "Same name, other case", "Octo/Widgets", std::nullopt),
    };
    // Seven repository names repeat over 300 records, and only odd i have a merge time, so shared
    // names and absent times are mixed throughout.
    for (int i = 0; i < 300; ++i)
        in.push_back(record("PR_x" + std::to_string(i), "Title " + std::to_string(i),
            "octo/repository-" + std::to_string(i % 7), i % 2 ? std::optional<double>(i) : std::nullopt));

    PackedPullRequests pack;
    // Room for two is far less than the 304 records pushed, which forces the pack to grow.
    pack.reserve(2);
    for (const auto& r : in)
        pack.push_back(r);
    pack.shrinkToFit();

    ASSERT_EQ(pack.size(), in.size());
    EXPECT_EQ(pack.records(), in);
    EXPECT_EQ(pack[3].repository, "Octo/Widgets");
    // A merge time before the epoch is a real value and must stay distinct from an absent one, as
    // on the next line.
    EXPECT_EQ(pack[2].timestamp(Metric::prsMerged), Instant {Seconds {-1.5}});
    EXPECT_EQ(pack[1].timestamp(Metric::prsMerged), std::nullopt);
    EXPECT_EQ(pack[1].timestamp(Metric::prsOpened), Instant {Seconds {7.25}});
    std::size_t seen = 0;
    for (const auto& view : pack)
        EXPECT_EQ(view.record(), in[seen++]);
    EXPECT_EQ(seen, in.size());
    EXPECT_TRUE(PackedPullRequests().empty());
}

} // namespace
