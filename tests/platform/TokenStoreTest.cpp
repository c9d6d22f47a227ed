#include <gtest/gtest.h>

#include <regex>

#include "platform/TokenStore.h"
#include "platform/fakes/MemoryDefaultsStore.h"
#include "platform/fakes/MemorySecretStore.h"

using namespace vesk;

namespace {

using Status = SecretStore::Status;

class TokenStoreTest : public ::testing::Test {
protected:
    MemoryDefaultsStore defaults;
    MemorySecretStore secrets;
    TokenStore store {defaults, secrets};

    TokenEntry added(const std::string& value, const std::string& label = "Work")
    {
        auto entry = store.add(value, label);
        EXPECT_TRUE(entry);
        return entry.value_or(TokenEntry {});
    }
    std::size_t itemsOfService() const
    {
        std::size_t n = 0;
        for (const auto& [key, value] : secrets.items)
            n += key.first == TokenStore::service;
        return n;
    }
};

} // namespace

TEST_F(TokenStoreTest, TheServiceIsTheAppIdWithASuffix)
{
    EXPECT_STREQ(TokenStore::service, "org.veskograph.Veskograph.github-token");
}

TEST_F(TokenStoreTest, TheFirstAddWritesAOneEntryListWithoutOwnerAndTheValueOnlyToTheKeyring)
{
    const auto entry = added("github_pat_11AAAA", "Work");
    EXPECT_TRUE(std::regex_match(entry.id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << entry.id;
    EXPECT_EQ(entry.kind, AccessToken::Kind::fineGrained);
    EXPECT_EQ(entry.owner, std::nullopt);

    const Json expected = Json::array({{{"id", entry.id}, {"label", "Work"}, {"kind", "fineGrained"}}});
    EXPECT_EQ(defaults.values["tokenEntries"], expected);
    EXPECT_EQ(defaults.values.dump().find("github_pat_11AAAA"), std::string::npos);
    EXPECT_EQ(secrets.items.at({TokenStore::service, entry.id}), "github_pat_11AAAA");
}

TEST_F(TokenStoreTest, TheKindComesFromTheFineGrainedPrefix)
{
    const std::pair<const char*, AccessToken::Kind> cases[] = {
        {"github_pat_x", AccessToken::Kind::fineGrained},
        {"ghp_classic", AccessToken::Kind::classic},
        {"GITHUB_PAT_x", AccessToken::Kind::classic},
        {"github_pat", AccessToken::Kind::classic},
    };
    for (const auto& [value, kind] : cases)
        EXPECT_EQ(added(value).kind, kind) << value;
}

TEST_F(TokenStoreTest, TheSameValueTwiceGivesTwoEntriesAndTwoItems)
{
    const auto first = added("ghp_same");
    const auto second = added("ghp_same");
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(store.load(), (std::vector<TokenEntry> {first, second}));
    EXPECT_EQ(itemsOfService(), 2u);
}

TEST_F(TokenStoreTest, AKeyringRefusalListsNothingAndSaysWhy)
{
    for (auto status : {Status::unavailable, Status::failed, Status::duplicate}) {
        secrets.addFails = status;
        const auto added = store.add("github_pat_x", "Work");
        EXPECT_FALSE(added);
        EXPECT_EQ(added.reason(), "refused");
    }
    EXPECT_FALSE(defaults.values.contains("tokenEntries"));
    EXPECT_EQ(defaults.writes, 0);
}

TEST_F(TokenStoreTest, AListThatCannotBeSavedLeavesNothingOfTheAddBehind)
{
    // Without a list before, and with one entry listed.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        defaults.values = Json::object();
        secrets.items.clear();
        defaults.failWrites = false;
        std::optional<TokenEntry> kept;
        if (listed)
            kept = added("github_pat_kept");
        const auto before = defaults.values;

        defaults.failWrites = true;
        const auto failed = store.add("github_pat_x", "Work");
        EXPECT_FALSE(failed);
        EXPECT_NE(failed.reason().find("could not be saved"), std::string::npos);
        EXPECT_EQ(itemsOfService(), listed ? 1u : 0u);
        EXPECT_EQ(defaults.values, before);

        // The next save of anything writes no entry without a value.
        defaults.failWrites = false;
        store.updateOwners({});
        EXPECT_EQ(store.load(), listed ? std::vector<TokenEntry> {*kept} : std::vector<TokenEntry> {});
        EXPECT_EQ(store.accessTokens().size(), store.load().size());
    }
}

TEST_F(TokenStoreTest, AccessTokensKeepListOrderAndSkipUnreadableValues)
{
    const auto a = added("github_pat_a");
    const auto b = added("github_pat_b");
    const auto c = added("github_pat_c");
    secrets.items.erase({TokenStore::service, b.id});
    secrets.items[{TokenStore::service, c.id}] = "\xff\xfe not UTF-8";
    EXPECT_EQ(store.accessTokens(), (std::vector<AccessToken> {{a.id, "github_pat_a"}}));
    EXPECT_EQ(store.load().size(), 3u) << "unreadable tokens stay listed";

    secrets.findFails = Status::unavailable;
    EXPECT_TRUE(store.accessTokens().empty());
    EXPECT_EQ(store.secret(a.id), std::nullopt);
}

TEST_F(TokenStoreTest, UpdateOwnersSetsClearsAndAddsNothingUnlisted)
{
    const auto a = added("github_pat_a");
    const auto b = added("github_pat_b");
    store.updateOwners({{a.id, "octo"}, {b.id, "cat"}});
    store.updateOwners({{a.id, std::nullopt}, {"UNLISTED", "ghost"}});
    const auto entries = store.load();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].owner, std::nullopt);
    EXPECT_EQ(entries[1].owner, "cat");
    EXPECT_EQ(defaults.values["tokenEntries"][1]["owner"], "cat");
    EXPECT_FALSE(defaults.values["tokenEntries"][0].contains("owner"));
}

TEST_F(TokenStoreTest, UpdateOwnersSavesEvenAnEmptyList)
{
    store.updateOwners({});
    EXPECT_EQ(defaults.values["tokenEntries"], Json::array());
}

TEST_F(TokenStoreTest, AStoredListThatDoesNotDecodeReadsAsEmpty)
{
    const Json valid = {{"id", "A"}, {"label", "L"}, {"kind", "classic"}};
    const Json cases[] = {
        Json::array({valid, {{"id", "B"}, {"label", "L"}, {"kind", "gitlab"}}}),
        Json::array({valid, {{"id", "B"}, {"kind", "classic"}}}),
        Json::array({valid, {{"id", "B"}, {"label", "L"}, {"kind", nullptr}}}),
        Json("[{\"id\":\"A\"}]"),
        Json::object(),
    };
    for (const auto& stored : cases) {
        defaults.values["tokenEntries"] = stored;
        EXPECT_TRUE(store.load().empty()) << stored.dump();
    }
}

TEST_F(TokenStoreTest, ReadingToleratesANullOwnerAndUnknownKeys)
{
    defaults.values["tokenEntries"]
        = Json::array({{{"id", "A"}, {"label", "L"}, {"kind", "classic"}, {"owner", nullptr}, {"extra", 1}},
            {{"id", "B"}, {"label", "M"}, {"kind", "fineGrained"}, {"owner", "octo"}}});
    EXPECT_EQ(store.load(),
        (std::vector<TokenEntry> {
            {"A", "L", AccessToken::Kind::classic, std::nullopt}, {"B", "M", AccessToken::Kind::fineGrained, "octo"}}));
}

TEST_F(TokenStoreTest, DeletingDropsTheEntryEvenWhenTheItemIsAlreadyGone)
{
    const auto a = added("github_pat_a");
    const auto b = added("github_pat_b");
    EXPECT_TRUE(store.deleteToken(a.id));
    secrets.items.clear(); // removed outside the program
    EXPECT_TRUE(store.deleteToken(b.id));
    EXPECT_TRUE(store.load().empty());
}

TEST_F(TokenStoreTest, ARefusedDeleteKeepsTheEntry)
{
    const auto a = added("github_pat_a");
    for (auto status : {Status::unavailable, Status::failed}) {
        secrets.removeFails = status;
        EXPECT_FALSE(store.deleteToken(a.id));
        EXPECT_EQ(store.load().size(), 1u);
    }
}

TEST_F(TokenStoreTest, DeleteAllOnAnEmptyKeyringMakesOneCallAndRemovesTheList)
{
    defaults.values["tokenEntries"] = Json::array();
    EXPECT_TRUE(store.deleteAll());
    EXPECT_EQ(secrets.removeAnyCalls, 1);
    EXPECT_FALSE(defaults.values.contains("tokenEntries"));
}

TEST_F(TokenStoreTest, DeleteAllGivesUpAfterOneHundredSuccesses)
{
    for (int items : {99, 100}) {
        SCOPED_TRACE(items);
        secrets.items.clear();
        secrets.removeAnyCalls = 0;
        for (int i = 0; i < items; ++i)
            added("ghp_" + std::to_string(i));
        secrets.items[{"another.service", "X"}] = "kept";

        EXPECT_EQ(store.deleteAll(), items == 99);
        EXPECT_EQ(secrets.removeAnyCalls, 100);
        EXPECT_EQ(itemsOfService(), 0u);
        EXPECT_EQ(defaults.values.contains("tokenEntries"), items == 100);
        EXPECT_EQ(secrets.items.size(), 1u);
    }
}

TEST_F(TokenStoreTest, DeleteAllStopsAtAFailureAndKeepsTheList)
{
    added("ghp_a");
    secrets.removeAnyFails = Status::unavailable;
    EXPECT_FALSE(store.deleteAll());
    EXPECT_TRUE(defaults.values.contains("tokenEntries"));
}

TEST_F(TokenStoreTest, OnlyTheFirstEntriesOfAHugeListAreReadAndTheRestAreKeptAsTheyWere)
{
    constexpr std::size_t kStored = 1000;
    Json stored = Json::array();
    for (std::size_t i = 0; i < kStored; ++i) {
        const std::string id = "ID-" + std::to_string(i);
        stored.push_back({{"id", id}, {"label", "T"}, {"kind", "fineGrained"}});
        secrets.items[{TokenStore::service, id}] = "github_pat_" + std::to_string(i);
    }
    defaults.values["tokenEntries"] = stored;
    const Json tail(stored.begin() + TokenStore::kMaxEntries, stored.end());
    const auto tailOfStored = [&](std::size_t from) {
        const Json& now = defaults.values["tokenEntries"];
        return Json(now.begin() + static_cast<std::ptrdiff_t>(from), now.end());
    };

    ASSERT_EQ(store.load().size(), TokenStore::kMaxEntries);
    EXPECT_EQ(store.load().back().id, "ID-99");
    EXPECT_EQ(store.ignoredEntries(), kStored - TokenStore::kMaxEntries);
    EXPECT_EQ(store.accessTokens().size(), TokenStore::kMaxEntries);
    EXPECT_EQ(secrets.findCalls, static_cast<int>(TokenStore::kMaxEntries)) << "one keyring call per entry read";

    // Writes change the entries read and keep the others after them.
    store.updateOwners({{"ID-0", "octo"}});
    EXPECT_EQ(defaults.values["tokenEntries"][0]["owner"], "octo");
    EXPECT_EQ(tailOfStored(TokenStore::kMaxEntries), tail);
    ASSERT_TRUE(store.deleteToken("ID-1"));
    EXPECT_EQ(defaults.values["tokenEntries"].size(), kStored - 1);
    EXPECT_EQ(tailOfStored(TokenStore::kMaxEntries - 1), tail) << "the first kept one moves up into those read";

    // A full list takes no more: a token past it would never be read.
    const int addsBefore = secrets.addCalls;
    const auto refused = store.add("github_pat_new", "New");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.reason().find("at most 100"), std::string::npos) << refused.reason();
    EXPECT_EQ(secrets.addCalls, addsBefore);
    EXPECT_EQ(defaults.values["tokenEntries"].size(), kStored - 1);
}
