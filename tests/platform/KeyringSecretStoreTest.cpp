/*
 * Tests the secret store on the Secret Service, and the token store that puts its values there and
 * its list into the defaults. The cases act through the stores, while the items helpers look at
 * the service directly, to confirm where a secret went and to clean up. The fixture compares the
 * items before and after each case, so a case may leave its own items behind.
 */
#include <gtest/gtest.h>

#include "platform-tests/PlatformTestSupport.h"
#include "platform-tests/SecretServiceItems.h"
#include "platform/FileDefaultsStore.h"
#include "platform/KeyringSecretStore.h"
#include "platform/TokenStore.h"

using namespace vesk;

namespace {

constexpr const char* kService = "org.veskograph.Veskograph.github-token";

namespace items = vesk::testing::SecretServiceItems;

// Each case deletes the items of our schema that it added, so the cases pass in any order and on one bus.
class KeyringTest : public ::testing::Test {
protected:
    // What is there before the case is left alone by the clean-up.
    void SetUp() override { before_ = items::ofOurSchema(); }
    // Runs after a failed assertion too, so a case that stops halfway does not leave items to the
    // next one.
    void TearDown() override
    {
        for (const auto& path : items::ofOurSchema()) {
            if (!before_.contains(path)) {
                // An expectation and not an assertion: one item that cannot be deleted must not
                // keep the others from being tried.
                EXPECT_TRUE(items::remove(path)) << path;
            }
        }
        // Finds leftovers as well as the opposite, an earlier item that the case deleted by
        // mistake.
        EXPECT_EQ(items::ofOurSchema(), before_);
    }

private:
    std::set<std::string> before_;
};

using KeyringSecretStoreTest = KeyringTest;
using KeyringTokenStoreTest = KeyringTest;

} // namespace

// These cases run against a real gnome-keyring on a private bus (run-with-session-bus.sh --keyring).
TEST_F(KeyringSecretStoreTest, StoresFindsAndRemovesOneItem)
{
    KeyringSecretStore store;
    EXPECT_EQ(store.find(kService, "A").status, SecretStore::Status::notFound);
    ASSERT_TRUE(store.add(kService, "A", "github_pat_one").ok());
    ASSERT_TRUE(store.add(kService, "B", "ghp_two").ok());

    const auto found = store.find(kService, "A");
    ASSERT_EQ(found.status, SecretStore::Status::success);
    EXPECT_EQ(found.secret, "github_pat_one");
    // The account exists but under another service, so both have to match.
    EXPECT_EQ(store.find("another.service", "A").status, SecretStore::Status::notFound);

    EXPECT_TRUE(store.remove(kService, "A").ok());
    EXPECT_EQ(store.remove(kService, "A").status, SecretStore::Status::notFound);
    EXPECT_EQ(store.find(kService, "A").status, SecretStore::Status::notFound);
    EXPECT_EQ(store.find(kService, "B").secret, "ghp_two");
}

TEST_F(KeyringSecretStoreTest, AnAddNeverReplacesAnExistingItem)
{
    KeyringSecretStore store;
    ASSERT_TRUE(store.add(kService, "A", "first").ok());
    // The caller learns of the clash from the status; to change a value it has to remove the old
    // item first.
    EXPECT_EQ(store.add(kService, "A", "second").status, SecretStore::Status::duplicate);
    EXPECT_EQ(store.find(kService, "A").secret, "first");
}

TEST_F(KeyringSecretStoreTest, SecretBytesComeBackUnchanged)
{
    KeyringSecretStore store;
    // Eight bytes: three letters, a two-byte accented letter, a space, and two bytes that are
    // never valid UTF-8. Handling the secret as text would lose or change the last two.
    const std::string bytes("caf\xc3\xa9 \xff\xfe", 8);
    ASSERT_TRUE(store.add(kService, "A", bytes).ok());
    EXPECT_EQ(store.find(kService, "A").secret, bytes);
}

TEST_F(KeyringSecretStoreTest, RemoveAnyTakesOneItemOfTheServicePerCall)
{
    KeyringSecretStore store;
    for (const char* account : {"A", "B", "C"})
        ASSERT_TRUE(store.add(kService, account, "value").ok());
    // A control item that the loop below must not touch.
    ASSERT_TRUE(store.add("another.service", "A", "kept").ok());

    int removed = 0;
    // Any status but success ends the loop, an error included. The check for notFound below shows
    // that it ended because nothing was left.
    while (store.removeAny(kService).ok())
        ++removed;
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(store.removeAny(kService).status, SecretStore::Status::notFound);
    EXPECT_EQ(store.find("another.service", "A").secret, "kept");
}

TEST_F(KeyringSecretStoreTest, EveryCallGoesToTheSecretServiceWhateverTheBackendVariableSays)
{
    // The library's file backend, set up so that it would work without asking anyone for a password.
    vesk::testing::TempDir folder;
    const auto file = folder.path() / "keyring.file";
    // Set before the store is made and in force until the end of the case, so that every call
    // below runs under these variables.
    const vesk::testing::ScopedEnv backend("SECRET_BACKEND", "file");
    const vesk::testing::ScopedEnv path("SECRET_FILE_TEST_PATH", file.c_str());
    const vesk::testing::ScopedEnv password("SECRET_FILE_TEST_PASSWORD", "vesk-test");

    KeyringSecretStore store;
    ASSERT_TRUE(store.add(kService, "A", "github_pat_NOT_IN_A_FILE").ok());
    // Asks the service itself: a find through the store would also succeed if both calls had gone
    // to the file.
    EXPECT_EQ(items::matching({{"service", kService}, {"account", "A"}}).size(), 1u);
    EXPECT_EQ(store.find(kService, "A").secret, "github_pat_NOT_IN_A_FILE");
    EXPECT_TRUE(store.remove(kService, "A").ok());
    ASSERT_TRUE(store.add(kService, "B", "github_pat_NOT_IN_A_FILE").ok());
    EXPECT_TRUE(store.removeAny(kService).ok()); // what deleting every token relies on
    EXPECT_TRUE(items::matching({{"service", kService}}).empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(KeyringTokenStoreTest, TokensLiveInTheKeyringAndTheirListInTheDefaults)
{
    // Has to come before standardPath, so that the defaults land in temporary folders.
    vesk::testing::TemporaryXdgFolders xdg;
    const auto file = *FileDefaultsStore::standardPath();
    KeyringSecretStore keyring;
    // Declared outside the block because the ids are needed after the first pair of stores is
    // gone.
    std::string first, second;
    {
        FileDefaultsStore defaults(file);
        TokenStore store(defaults, keyring);
        const auto a = store.add("github_pat_11SECRETVALUE", "Work");
        ASSERT_TRUE(a) << a.reason();
        const auto b = store.add("ghp_CLASSICSECRET", "Old");
        ASSERT_TRUE(b) << b.reason();
        first = a->id;
        second = b->id;
    }
    // Looks for the tail of each token only, so a copy saved without its prefix would be found
    // too.
    EXPECT_FALSE(vesk::testing::anyFileContains(xdg.root(), "SECRETVALUE"));
    EXPECT_FALSE(vesk::testing::anyFileContains(xdg.root(), "CLASSICSECRET"));

    // The next run lists both and reads both values back.
    FileDefaultsStore defaults(file);
    TokenStore store(defaults, keyring);
    // The list keeps the order in which the tokens were added.
    EXPECT_EQ(store.accessTokens(),
        (std::vector<AccessToken> {{first, "github_pat_11SECRETVALUE"}, {second, "ghp_CLASSICSECRET"}}));
    // A token's id serves as its account name in the keyring.
    EXPECT_EQ(keyring.find(TokenStore::service, first).secret, "github_pat_11SECRETVALUE");

    EXPECT_TRUE(store.deleteToken(first));
    EXPECT_EQ(store.load().size(), 1u);
    EXPECT_EQ(keyring.find(TokenStore::service, first).status, SecretStore::Status::notFound);

    EXPECT_TRUE(store.deleteAll());
    EXPECT_FALSE(defaults.value("tokenEntries"));
    // Asks for any item of the service, whatever its account, so a secret that had dropped out of
    // the list would show up here.
    EXPECT_EQ(keyring.removeAny(TokenStore::service).status, SecretStore::Status::notFound);
}
