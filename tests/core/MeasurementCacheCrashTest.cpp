#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

// A writer killed while its transaction has already written part of the change to disk. The kill comes from the
// kernel at the writer's first write that reaches past a file size limit, so it lands there however the two
// processes are scheduled: waiting for the journal to grow could miss the whole transaction on a busy machine.
TEST(MeasurementCacheCrash, AWriterKilledInsideItsTransactionLeavesTheOldRowsNeverAMix)
{
    for (const rlim_t killAtBytes : {64 * 1024, 2 * 1024 * 1024}) {
        SCOPED_TRACE(killAtBytes);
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
            // The journal grows from nothing and the database is larger than either limit, so whichever file
            // the transaction first writes that far into, it is in the middle of its change.
            std::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
            const rlimit limit {killAtBytes, killAtBytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(2);
            try {
                MeasurementCache cache(path);
                cache.replacePullRequests(fresh, coverageOf("new"), false, {}, coverageOf("new"));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }

        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer was not stopped inside its transaction (status " << status << ")";
        ASSERT_GT(fileSize(journal), 0) << "no journal is left: the kill came outside the transaction";

        MeasurementCache reopened(path);
        const auto records = reopened.pullRequests();
        ASSERT_EQ(records.size(), static_cast<std::size_t>(kRecords));
        for (const auto& record : records)
            ASSERT_EQ(record.id.substr(0, 3), "old") << "the interrupted write was not rolled back whole";
        EXPECT_EQ(reopened.syncState().pullRequestCoverageStart, coverageOf("old"));

        SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
}
