// Whole syncs against the simulated GitHub over loopback with a real cache file, counted from the fake server's
// log. One fake clock is shared by the client, its rate limiter and the server, so rate-limited hours pass at
// once. Reports per sync:
//   requests        HTTP requests the sync sent (both hosts)
//   ownerQueries    GraphQL viewer queries
//   calendarQueries GraphQL contribution-calendar queries
//   searches        issue-search requests
//   floor           the fewest requests the sync can send: one owner query per token, the calendar windows the
//                   history needs (its length over the 364-day window, rounded up), and for the searches one
//                   request per verified token (changes only) or, for a full reconcile, one request per 100
//                   results of every window searched plus one probe per split
//   overFloor       requests / floor
//   records         pull requests stored afterwards
//   simulatedSeconds  simulated time the sync took (mostly the limiter's waits)
//   apiConnections, webConnections  TCP connections the sync opened to each host
//   replyKB         reply bodies as the client reads them (decoded)
//   transferredKB   reply bodies as they crossed the network (gzip-compressed where the server compressed)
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

// Counts the reply bytes the client reads and those that crossed the network.
class CountingTransport final : public HTTPTransport {
public:
    explicit CountingTransport(std::shared_ptr<HTTPTransport> inner)
        : inner_(std::move(inner))
    { }

    HTTPReply send(const HTTPRequest& request, std::stop_token stop) override
    {
        auto reply = inner_->send(request, stop);
        decoded += static_cast<double>(reply.body.size());
        const auto length = reply.response.header("Content-Length");
        transferred += reply.response.header("Content-Encoding") && length ? std::stod(*length)
                                                                           : static_cast<double>(reply.body.size());
        return reply;
    }

    double decoded = 0;
    double transferred = 0;

private:
    std::shared_ptr<HTTPTransport> inner_;
};

// The calendar windows a history from `from` to `to` needs.
double calendarWindows(Instant from, Instant to)
{
    return std::ceil((to - from) / GitHubClient::calendarWindow);
}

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
    std::shared_ptr<CountingTransport> transport
        = std::make_shared<CountingTransport>(std::make_shared<CurlTransport>());
    SyncCoordinator coordinator;

    explicit World(std::size_t pullRequests)
        : cache(std::make_shared<MeasurementCache>(folder.path() / "cache.sqlite"))
        , coordinator(GitHubClient(transport, std::make_shared<SearchRateLimiter>(clock.clock(), clock.sleeper()),
                          server.hosts(), clock.clock()),
              cache)
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kToken);
        const Instant to = now() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(pullRequests, to - 425 * kDay, to, 42));
    }

    Instant now() const { return instantFromUnixSeconds(std::floor(unixSeconds(clock.now()))); }

    // Where the sync's history begins: the start of the day kHistoryDays before today, as the sync reckons it.
    static Instant historyStart(Instant now)
    {
        return CalendarDay::containing(now, TimeZone::utc()).adding(-kHistoryDays).start(TimeZone::utc());
    }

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

void report(benchmark::State& state, const World& world, double floor, double simulated, std::size_t apiConnections,
    std::size_t webConnections)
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
    state.counters["apiConnections"]
        = static_cast<double>(world.server.connectionCount(FakeGitHub::Host::api) - apiConnections);
    state.counters["webConnections"]
        = static_cast<double>(world.server.connectionCount(FakeGitHub::Host::web) - webConnections);
    state.counters["replyKB"] = world.transport->decoded / 1024;
    state.counters["transferredKB"] = world.transport->transferred / 1024;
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
        const Instant historyStart = World::historyStart(now);
        const Instant recentStart
            = CalendarDay::containing(now, TimeZone::utc()).adding(-SyncCoordinator::recentDays).start(TimeZone::utc());
        const double floor = 1 + calendarWindows(historyStart, now) + authoredFloor(world.github, recentStart, now)
            + authoredFloor(world.github, historyStart, recentStart - Seconds {1});
        report(state, world, floor, (world.clock.now() - began).count(), 0, 0);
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
        world.transport->decoded = world.transport->transferred = 0;
        const auto apiConnections = world.server.connectionCount(FakeGitHub::Host::api);
        const auto webConnections = world.server.connectionCount(FakeGitHub::Host::web);
        const Instant began = world.clock.now();
        state.ResumeTiming();

        const auto result = world.sync();

        state.PauseTiming();
        if (result.pullRequestError || result.pullRequestSyncMode != PullRequestSyncMode::changesOnly)
            state.SkipWithError("not a clean changes-only sync");
        const Instant now = instantFromUnixSeconds(std::floor(unixSeconds(began)));
        const double floor = 1 + calendarWindows(World::historyStart(now), now) + 1;
        report(state, world, floor, (world.clock.now() - began).count(), apiConnections, webConnections);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(firstSync)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(changesOnlySync)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
