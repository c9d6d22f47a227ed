/*
 * Checks how GitHub search hits become pull request records and how partial fetches join into one.
 * `pr` builds finished records for the merge test, while `item` builds raw hits that go through
 * `GitHubClient::record`. The query test compares the search text character by character, and no
 * network is used.
 */
#include <gtest/gtest.h>

#include "github/GitHubClient.h"
#include "github/GitHubError.h"

using namespace vesk;

namespace {

PullRequestRecord pr(std::string id, double created, std::string title = "t")
{
    PullRequestRecord r;
    r.id = std::move(id);
    r.title = std::move(title);
    r.repository = "octo/hello";
    r.createdAt = instantFromUnixSeconds(created);
    return r;
}

SearchResponse::Item item(std::string repositoryURL, bool isPullRequest = true)
{
    SearchResponse::Item hit;
    hit.node_id = "PR_1";
    hit.number = 7;
    hit.title = "Title";
    // The record is expected to carry this text unchanged as its `url`, so the conversion must not
    // start to validate it.
    hit.html_url = "not even a URL";
    hit.repository_url = std::move(repositoryURL);
    hit.created_at = instantFromUnixSeconds(100);
    if (isPullRequest)
        hit.pull_request = SearchResponse::Item::Link {instantFromUnixSeconds(200)};
    return hit;
}

} // namespace

TEST(PullRequestFetch, MergingKeepsTheLaterRecordOfAnIDAndSortsByCreation)
{
    // Id "a" is in both parts, and the title "new" from the later part wins. The result is ordered
    // by creation time, 10, 20, 30, not by the order of the parts.
    const PullRequestFetch first {{pr("b", 30), pr("a", 10, "old")}, false};
    const PullRequestFetch second {{pr("a", 10, "new"), pr("c", 20)}, false};
    const auto merged = PullRequestFetch::merged({first, second});
    EXPECT_EQ(merged, (PullRequestFetch {{pr("a", 10, "new"), pr("c", 20), pr("b", 30)}, false}));

    // One incomplete part makes the whole result incomplete, even when it brings no records.
    EXPECT_TRUE(PullRequestFetch::merged({first, PullRequestFetch {{}, true}}).isIncomplete);
    EXPECT_EQ(PullRequestFetch::merged({}), (PullRequestFetch {{}, false}));
    // Ids are compared exactly.
    EXPECT_EQ(PullRequestFetch::merged({{{pr("x", 1), pr("X", 2)}, false}}).records.size(), 2u);
}

TEST(PullRequestFetch, HitsBecomeRecordsOrFail)
{
    const auto record = GitHubClient::record(item("https://api.github.com/repos/octo/hello"));
    EXPECT_EQ(record.id, "PR_1");
    EXPECT_EQ(record.number, 7);
    EXPECT_EQ(record.repository, "octo/hello");
    EXPECT_EQ(record.url, "not even a URL");
    EXPECT_FALSE(record.isDraft);
    EXPECT_EQ(record.createdAt, instantFromUnixSeconds(100));
    EXPECT_EQ(record.mergedAt, instantFromUnixSeconds(200));

    // The expected names are the last two non-empty path segments with their case kept, so a
    // trailing or doubled slash changes nothing.
    for (const auto& [address, repository] : std::vector<std::pair<std::string, std::string>> {
             {"https://api.github.com/repos/Octo/Hello.World/", "Octo/Hello.World"},
             {"octo//hello", "octo/hello"},
             {"a/b", "a/b"},
         })
        EXPECT_EQ(GitHubClient::record(item(address)).repository, repository) << address;
    for (const std::string address : {"", "hello", "https://", "///hello//"})
        EXPECT_THROW(GitHubClient::record(item(address)), GitHubError) << address;

    EXPECT_THROW(GitHubClient::record(item("https://api.github.com/repos/octo/hello", false)), GitHubError);
    auto draft = item("https://api.github.com/repos/octo/hello");
    draft.draft = true;
    // A link without a merge time still marks the hit as a pull request; the record is then simply
    // unmerged.
    draft.pull_request = SearchResponse::Item::Link {};
    EXPECT_TRUE(GitHubClient::record(draft).isDraft);
    EXPECT_EQ(GitHubClient::record(draft).mergedAt, std::nullopt);
}

TEST(PullRequestFetch, QueryText)
{
    const auto from = instantFromUnixSeconds(1704067200); // 2024-01-01T00:00:00Z
    // The fraction is dropped, not rounded up: 00:00:00.9 appears as 00:00:00 in the query.
    const auto to = instantFromUnixSeconds(1735603200.9); // 2024-12-31T00:00:00.9Z
    EXPECT_EQ(GitHubClient::searchQuery("octo", "created", from, to, ""),
        "author:octo type:pr created:2024-01-01T00:00:00Z..2024-12-31T00:00:00Z");
    // An extra qualifier follows after one space, while the empty one above leaves no trailing
    // space.
    EXPECT_EQ(GitHubClient::searchQuery("octo", "merged", from, to, "created:<2024-01-01T00:00:00Z"),
        "author:octo type:pr merged:2024-01-01T00:00:00Z..2024-12-31T00:00:00Z created:<2024-01-01T00:00:00Z");
    EXPECT_TRUE(GitHubClient::isValidLogin("a-"));
    EXPECT_FALSE(GitHubClient::isValidLogin("a_b"));
}
