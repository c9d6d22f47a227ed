// Whole syncs against the simulated GitHub over loopback with a real cache file, counted from the fake server's
// log. One fake clock is shared by the client, its rate limiter and the server, so rate-limited hours pass at
// once. Reports per sync:
//   requests        HTTP requests the sync sent (both hosts)
//   ownerQueries    GraphQL viewer queries
//   calendarQueries GraphQL contribution-calendar queries
//   searches        issue-search requests
//   floor           the fewest requests the sync can send: one owner query per token, the calendar windows,
//                   and for the searches one request per verified token (changes only) or, for a full
//                   reconcile, one request per 100 results of every window searched plus one probe per split
//   overFloor       requests / floor
//   records         pull requests stored afterwards
//   simulatedSeconds  simulated time the sync took (mostly the limiter's waits)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "cache/MeasurementCache.h"
#include "github/CurlTransport.h"
#include "github/GitHubClient.h"
#include "model/CalendarDay.h"
#include "support/FakeClock.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"
#include "support/TempDir.h"
#include "sync/SyncCoordinator.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0syncbench";
constexpr Seconds kDay {86400};
constexpr std::int64_t kHistoryDays = 395;

// The created and merged searches of one authored window.
double authoredFloor(const SimulatedGitHub& github, Instant from, Instant to)
{
    return github.searchRequestFloor({"octo", "created", from, to, std::nullopt})
        + github.searchRequestFloor({"octo", "merged", from, to, from});
}

struct World {
    FakeClock clock;
    FakeGitHub server;
    SimulatedGitHub github {server};
    TempDir folder;
    std::shared_ptr<MeasurementCache> cache;
    SyncCoordinator coordinator;

    explicit World(std::size_t pullRequests)
        : cache(std::make_shared<MeasurementCache>(folder.path() / "cache.sqlite"))
        , coordinator(
              GitHubClient(std::make_shared<CurlTransport>(),
                  std::make_shared<SearchRateLimiter>(clock.clock(), clock.sleeper()), server.hosts(), clock.clock()),
              cache)
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kToken);
        const Instant to = now() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(pullRequests, to - 425 * kDay, to, 42));
    }

    Instant now() const { return instantFromUnixSeconds(std::floor(unixSeconds(clock.now()))); }

    SyncReport sync()
    {
        return coordinator.sync(SyncRequest("octo", {AccessToken("t1", kToken)}, TimeZone::utc(), now(), kHistoryDays));
    }

    std::size_t count(std::string_view path) const
    {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path == path ? 1 : 0;
        return n;
    }

    std::size_t calendarQueries() const
    {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path == "/graphql" && r.body.find("contributionsCollection") != std::string::npos ? 1 : 0;
        return n;
    }
};

void report(benchmark::State& state, const World& world, double floor, double simulated)
{
    const auto requests = static_cast<double>(world.server.requestCount());
    const auto calendar = static_cast<double>(world.calendarQueries());
    state.counters["requests"] = requests;
    state.counters["ownerQueries"] = static_cast<double>(world.count("/graphql")) - calendar;
    state.counters["calendarQueries"] = calendar;
    state.counters["searches"] = static_cast<double>(world.count("/search/issues"));
    state.counters["floor"] = floor;
    state.counters["overFloor"] = requests / floor;
    state.counters["records"] = static_cast<double>(world.cache->pullRequests().size());
    state.counters["simulatedSeconds"] = simulated;
}

// The first sync of an account: a full reconcile of the whole history.
void firstSync(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        World world(static_cast<std::size_t>(state.range(0)));
        const Instant began = world.clock.now();
        state.ResumeTiming();

        const auto result = world.sync();

        state.PauseTiming();
        if (result.pullRequestError || result.calendarError)
            state.SkipWithError("the sync failed");
        const Instant now = instantFromUnixSeconds(std::floor(unixSeconds(began)));
        const Instant historyStart
            = CalendarDay::containing(now, TimeZone::utc()).adding(-kHistoryDays).start(TimeZone::utc());
        const Instant recentStart
            = CalendarDay::containing(now, TimeZone::utc()).adding(-SyncCoordinator::recentDays).start(TimeZone::utc());
        const double floor = 1 + static_cast<double>(world.calendarQueries())
            + authoredFloor(world.github, recentStart, now)
            + authoredFloor(world.github, historyStart, recentStart - Seconds {1});
        report(state, world, floor, (world.clock.now() - began).count());
        state.ResumeTiming();
    }
}

// The sync an hour after the first one: changes only.
void changesOnlySync(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        World world(static_cast<std::size_t>(state.range(0)));
        world.sync();
        world.clock.advance(Seconds {3600});
        world.server.clearLog();
        const Instant began = world.clock.now();
        state.ResumeTiming();

        const auto result = world.sync();

        state.PauseTiming();
        if (result.pullRequestError || result.pullRequestSyncMode != PullRequestSyncMode::changesOnly)
            state.SkipWithError("not a clean changes-only sync");
        const double floor = 1 + static_cast<double>(world.calendarQueries()) + 1;
        report(state, world, floor, (world.clock.now() - began).count());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(firstSync)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(changesOnlySync)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
