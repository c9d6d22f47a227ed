#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "cache/MeasurementCache.h"
#include "support/TempDir.h"

using namespace vesk;

namespace {

constexpr int kRecords = 20000;

// One generation of pull requests; every title carries its generation, so a mix is visible row by row.
std::vector<PullRequestRecord> generation(const std::string& name)
{
    std::vector<PullRequestRecord> records;
    records.reserve(kRecords);
    const std::string padding(300, 'x');
    for (int i = 0; i < kRecords; ++i)
        records.push_back(PullRequestRecord {name + "-" + std::to_string(i), i, name + " " + padding, "octo/repo",
            "https://github.com/octo/repo/pull/" + std::to_string(i), false, instantFromUnixSeconds(1.7e9 + i),
            std::nullopt});
    return records;
}

Instant coverageOf(const std::string& name)
{
    return instantFromUnixSeconds(name == "old" ? 1.6e9 : 1.65e9);
}

std::int64_t fileSize(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

} // namespace

// A writer killed while its transaction has already written part of the change to disk.
TEST(MeasurementCacheCrash, KilledWriterLeavesOldOrNewRowsNeverAMix)
{
    for (const std::int64_t killAtJournalBytes : {64 * 1024, 2 * 1024 * 1024}) {
        SCOPED_TRACE(killAtJournalBytes);
        vesk::testing::TempDir dir;
        const auto path = dir.path() / "cache.sqlite";
        const std::string journal = path.string() + "-journal";
        {
            MeasurementCache cache(path);
            cache.replacePullRequests(generation("old"), coverageOf("old"), false, {}, coverageOf("old"));
        }
        const auto fresh = generation("new");

        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            try {
                MeasurementCache cache(path);
                cache.replacePullRequests(fresh, coverageOf("new"), false, {}, coverageOf("new"));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }

        // Spin until the child's transaction has journalled this much, then kill it without warning.
        int status = 0;
        bool exited = false;
        while (!exited && fileSize(journal) < killAtJournalBytes) {
            exited = ::waitpid(child, &status, WNOHANG) == child;
            ::sched_yield();
        }
        if (!exited) {
            ::kill(child, SIGKILL);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it could be stopped";
        const bool hotJournal = fileSize(journal) > 0;

        MeasurementCache reopened(path);
        const auto records = reopened.pullRequests();
        ASSERT_EQ(records.size(), static_cast<std::size_t>(kRecords));
        const std::string name = records.front().id.substr(0, 3);
        for (const auto& record : records)
            ASSERT_EQ(record.id.substr(0, 3), name) << "rows of two writes mixed";
        EXPECT_EQ(reopened.syncState().pullRequestCoverageStart, coverageOf(name));
        // A journal left behind means the kill landed inside the transaction: it must have been rolled back.
        if (hotJournal) {
            EXPECT_EQ(name, "old");
        }

        SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
}
