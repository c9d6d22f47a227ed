#include <gtest/gtest.h>

#include "platform-tests/PlatformTestSupport.h"
#include "platform/FileDefaultsStore.h"
#include "platform/KeyringSecretStore.h"
#include "platform/TokenStore.h"

using namespace vesk;

// This program runs on a private bus with no Secret Service: every keyring call must say so and store nothing.
TEST(NoKeyring, EveryCallAnswersUnavailableWithAReason)
{
    // Not even in the library's file backend, set up so that it would work without asking for a password.
    vesk::testing::TempDir folder;
    const vesk::testing::ScopedEnv backend("SECRET_BACKEND", "file");
    const vesk::testing::ScopedEnv path("SECRET_FILE_TEST_PATH", (folder.path() / "keyring.file").c_str());
    const vesk::testing::ScopedEnv password("SECRET_FILE_TEST_PASSWORD", "vesk-test");

    KeyringSecretStore store;
    const auto added = store.add("org.veskograph.Veskograph.github-token", "ID", "github_pat_secret");
    EXPECT_EQ(added.status, SecretStore::Status::unavailable);
    EXPECT_NE(added.reason.find("No keyring is available"), std::string::npos) << added.reason;
    EXPECT_EQ(added.reason.find("github_pat_secret"), std::string::npos);

    EXPECT_EQ(store.find("org.veskograph.Veskograph.github-token", "ID").status, SecretStore::Status::unavailable);
    EXPECT_EQ(store.remove("org.veskograph.Veskograph.github-token", "ID").status, SecretStore::Status::unavailable);
    EXPECT_EQ(store.removeAny("org.veskograph.Veskograph.github-token").status, SecretStore::Status::unavailable);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(NoKeyring, AddingATokenFailsAndWritesNothingInTheClear)
{
    vesk::testing::TemporaryXdgFolders xdg;
    FileDefaultsStore defaults(*FileDefaultsStore::standardPath());
    KeyringSecretStore keyring;
    TokenStore store(defaults, keyring);
    const auto added = store.add("github_pat_11SECRETVALUE", "Work");
    EXPECT_FALSE(added);
    EXPECT_NE(added.reason().find("No keyring is available"), std::string::npos) << added.reason();
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(store.accessTokens().empty());
    EXPECT_FALSE(std::filesystem::exists(defaults.path()));
    EXPECT_FALSE(vesk::testing::anyFileContains(xdg.root(), "SECRETVALUE"));
    EXPECT_FALSE(store.deleteAll());
}

TEST(NoKeyring, WithoutLibsecretEveryCallAnswersUnavailableAndNamesTheLibrary)
{
    KeyringSecretStore store("libvesk-absent.so.0");
    const auto added = store.add("org.veskograph.Veskograph.github-token", "ID", "github_pat_secret");
    EXPECT_EQ(added.status, SecretStore::Status::unavailable);
    EXPECT_NE(added.reason.find("No keyring is available: libvesk-absent.so.0 could not be loaded"), std::string::npos)
        << added.reason;
    const auto found = store.find("org.veskograph.Veskograph.github-token", "ID");
    EXPECT_EQ(found.status, SecretStore::Status::unavailable);
    EXPECT_EQ(found.reason, added.reason);
    EXPECT_EQ(store.remove("org.veskograph.Veskograph.github-token", "ID").status, SecretStore::Status::unavailable);
    EXPECT_EQ(store.removeAny("org.veskograph.Veskograph.github-token").status, SecretStore::Status::unavailable);
}
