/*
 * Checks where the application's folders lie, and that folders and files are created for the user
 * alone. The path tests only set environment variables and compare results; the others work on
 * real files in a TempDir, using modeOf() and readFile() to inspect what is left behind. A written
 * file replaces its target through a temporary one beside it, so several tests also look at the
 * whole folder listing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Folders.h"
#include "model/PrivateFile.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace vesk;
using vesk::testing::ScopedEnv;
using vesk::testing::TempDir;

namespace {

// Keeps the permission, set-id and sticky bits and drops the file type. A path that cannot be
// examined gives 0, which fails the comparisons with 0700 and 0600.
unsigned modeOf(const std::filesystem::path& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A file that cannot be opened reads as an empty string, so compare with non-empty text.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(Folders, FollowTheXdgVariables)
{
    ScopedEnv config("XDG_CONFIG_HOME", "/x/config");
    ScopedEnv data("XDG_DATA_HOME", "/x/data");
    ScopedEnv cache("XDG_CACHE_HOME", "/x/cache");
    EXPECT_EQ(Folders::configuration(), std::filesystem::path("/x/config/veskograph"));
    EXPECT_EQ(Folders::applicationSupport(), std::filesystem::path("/x/data/Veskograph"));
    EXPECT_EQ(Folders::sharedContainer(), std::filesystem::path("/x/data/Veskograph/shared"));
    EXPECT_EQ(Folders::caches(), std::filesystem::path("/x/cache/org.veskograph.Veskograph"));
}

TEST(Folders, FallBackToHomeWhenAVariableIsUnsetEmptyOrRelative)
{
    ScopedEnv home("HOME", "/home/octo");
    // The null pointer stands for an unset variable. Empty and relative values must lead to the
    // same defaults under HOME.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        // A null pointer must not be used as text, hence the substitute.
        SCOPED_TRACE(value ? value : "(unset)");
        ScopedEnv config("XDG_CONFIG_HOME", value);
        ScopedEnv data("XDG_DATA_HOME", value);
        ScopedEnv cache("XDG_CACHE_HOME", value);
        EXPECT_EQ(Folders::configuration(), std::filesystem::path("/home/octo/.config/veskograph"));
        EXPECT_EQ(Folders::sharedContainer(), std::filesystem::path("/home/octo/.local/share/Veskograph/shared"));
        EXPECT_EQ(Folders::caches(), std::filesystem::path("/home/octo/.cache/org.veskograph.Veskograph"));
    }
}

TEST(Folders, CreatePrivateMakesMissingFoldersUserOnlyAndLeavesExistingOnes)
{
    TempDir dir;
    // Set to something other than 0700, so that tightening an existing parent would be noticed.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const auto leaf = dir.path() / "a" / "b" / "c";
    Folders::createPrivate(leaf);
    EXPECT_EQ(modeOf(dir.path() / "a"), 0700u);
    EXPECT_EQ(modeOf(leaf), 0700u);
    EXPECT_EQ(modeOf(dir.path()), 0755u);
    Folders::createPrivate(leaf); // already there

    std::ofstream(dir.path() / "file") << "x";
    // A plain file sits where a parent folder is needed, so creation has to throw.
    EXPECT_THROW(Folders::createPrivate(dir.path() / "file" / "below"), std::filesystem::filesystem_error);
}

TEST(Folders, CreatePrivateIsUserOnlyWhateverTheUmask)
{
    TempDir dir;
    // Under this mask a folder requested as 0700 comes out as 0500, without the owner's write bit,
    // and an ordinary user could not create y inside x. The mask belongs to the whole process, so
    // it is put back before the checks.
    const mode_t saved = ::umask(0277);
    Folders::createPrivate(dir.path() / "x" / "y");
    ::umask(saved);
    EXPECT_EQ(modeOf(dir.path() / "x"), 0700u);
    EXPECT_EQ(modeOf(dir.path() / "x" / "y"), 0700u);
}

TEST(PrivateFile, ReplacesTheTargetWithAUserOnlyFileAndLeavesNoTemporary)
{
    TempDir dir;
    const auto target = dir.path() / "snapshot.json";
    std::ofstream(target) << "old";
    // Starts out readable by others, which shows that the new file does not inherit the old mode.
    std::filesystem::permissions(target, std::filesystem::perms(0644));

    PrivateFile::write(target, "new bytes");
    EXPECT_EQ(readFile(target), "new bytes");
    EXPECT_EQ(modeOf(target), 0600u);
    // A default-constructed iterator marks the end, so this counts the entries: only the target
    // may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(PrivateFile, AWriteRemovesTheTemporaryFilesThatEarlierWritesOfTheSameFileLeftBehind)
{
    TempDir dir;
    const auto make = [&](const std::string& name) { std::ofstream(dir.path() / name) << "leftover"; };
    // A temporary name is a dot, the target's name, another dot and six letters or digits. These
    // two fit and nobody holds them, so the write must delete them.
    make(".snapshot.json.a1B2c3");
    make(".snapshot.json.ZZZZZZ");
    const std::set<std::string> others {
        ".snapshot.json.abc1234", // not a name a write makes
        ".snapshot.json.ab-123", ".snapshot.json",
        ".defaults.json.a1B2c3", // another file's
        "snapshot.json.a1B2c3",
        ".snapshot.json.HELD00", // a write still in progress holds it
    };
    for (const auto& name : others)
        make(name);
    // This name and the link's below have the right shape, but neither is a regular file, so both
    // must survive. The link leads to another file's leftover, whose content is checked at the
    // end.
    std::filesystem::create_directory(dir.path() / ".snapshot.json.FOLDER");
    std::filesystem::create_symlink(dir.path() / ".defaults.json.a1B2c3", dir.path() / ".snapshot.json.LINK00");
    // flock locks belong to the open file, not the process, so this one also blocks an attempt
    // made by write() through its own descriptor. It has to stay open until the write is over, as
    // closing it drops the lock.
    const int held = ::open((dir.path() / ".snapshot.json.HELD00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    PrivateFile::write(dir.path() / "snapshot.json", "new bytes");
    ::close(held);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    // Everything but the two stale files is expected, plus the new target.
    auto expected = others;
    expected.insert({"snapshot.json", ".snapshot.json.FOLDER", ".snapshot.json.LINK00"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(readFile(dir.path() / "snapshot.json"), "new bytes");
    EXPECT_EQ(readFile(dir.path() / ".defaults.json.a1B2c3"), "leftover");
}

TEST(PrivateFile, FailsWithoutTouchingAnythingWhenTheFolderIsMissing)
{
    TempDir dir;
    EXPECT_THROW(PrivateFile::write(dir.path() / "missing" / "file", "x"), std::filesystem::filesystem_error);
    // Neither the missing folder nor a temporary file may have been created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}
