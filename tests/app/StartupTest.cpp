/*
 * Exercises two parts of starting the program: removing the HTTP cache's files from the caches
 * folder, and reading the command line into launch options. The purge tests build real files and
 * links under temporary folders, run the purge and look at what is left on disk. The parsing test
 * runs a table of argument lists.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/shell/CachePurge.h"
#include "app/shell/Entry.h"
#include "model/Folders.h"
#include "platform-tests/PlatformTestSupport.h"
#include "support/TempDir.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// An output stream creates no folders and fails silently, so the parents are made first; otherwise
// a check for absence could pass because the file was never there.
void touch(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

} // namespace

TEST(CachePurge, RemovesTheFourHTTPCacheNamesAndNothingElse)
{
    TemporaryXdgFolders xdg;
    const auto caches = *Folders::caches();
    for (const char* name : {"Cache.db", "Cache.db-wal", "unrelated.txt"})
        touch(caches / name);
    touch(caches / "fsCachedData" / "0A" / "blob");
    // A link is removed as a link; what it points at stays.
    TempDir elsewhere;
    touch(elsewhere.path() / "keep");
    std::filesystem::create_directory_symlink(elsewhere.path(), caches / "Cache.db-shm");

    purgeURLCache();

    // Asks for the status of the link itself, because a plain existence check would follow it to
    // the folder it points at.
    for (const char* name : kURLCacheNames)
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(caches / name))) << name;
    EXPECT_TRUE(std::filesystem::exists(caches / "unrelated.txt"));
    EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "keep"));
}

TEST(CachePurge, AMissingFolderOrNoFolderIsNoFailure)
{
    TempDir dir;
    EXPECT_NO_THROW(purgeURLCache(dir.path() / "absent"));
    EXPECT_NO_THROW(purgeURLCache(std::nullopt));
}

TEST(LaunchArguments, AnyURLOnlyAsksForTheWindow)
{
    using Action = LaunchOptions::Action;
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        bool openWindow;
    };
    // In the last row an unknown option after a good URL still makes the whole line an error, and
    // the window is not asked for.
    const Case cases[] = {
        {{"veskograph"}, Action::run, false},
        {{"veskograph", "veskograph://open"}, Action::run, true},
        {{"veskograph", "veskograph://settings?token=x"}, Action::run, true},
        {{"veskograph", "--help"}, Action::help, false},
        {{"veskograph", "-h"}, Action::help, false},
        {{"veskograph", "--version"}, Action::version, false},
        {{"veskograph", "--open"}, Action::error, false},
        {{"veskograph", "veskograph://open", "-x"}, Action::error, false},
    };
    for (const auto& c : cases) {
        const auto options = parseLaunchArguments(c.arguments);
        EXPECT_EQ(options.action, c.action) << c.arguments.back();
        EXPECT_EQ(options.openWindow, c.openWindow) << c.arguments.back();
        EXPECT_EQ(options.error.empty(), c.action != Action::error) << c.arguments.back();
    }
}
