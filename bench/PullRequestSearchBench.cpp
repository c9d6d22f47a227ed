// The authored-pull-request search of a whole history against the simulated GitHub over loopback, with one fake
// clock shared by the client, its rate limiter and the server. Reports, per account size:
//   requests      search requests made
//   floor         one request per 100 results of every window searched, plus one probe per split window
//   pageFloor     one request per 100 results of the two searches, as if nothing had to be split
//   waitSeconds   simulated time the limiter slept
//   waitFloor     60 s x floor((requests - 1) / 28), the least the limiter can wait for that many searches
//   mostPerMinute the most searches the server saw in any 60 seconds
//   simulatedSeconds  simulated time the whole search took
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "github/CurlTransport.h"
#include "github/GitHubClient.h"
#include "support/FakeClock.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0bench";
constexpr Seconds kDay {86400};

void authoredHistory(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const Seconds latency {static_cast<double>(state.range(1)) / 1000};
    double requests = 0, floor = 0, pageFloor = 0, waited = 0, waitFloor = 0, most = 0, simulated = 0, found = 0,
           incomplete = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FakeClock clock;
        FakeGitHub server;
        server.setClock(clock.clock());
        SimulatedGitHub github(server);
        github.setAdvanceClock([&](Seconds by) { clock.advance(by); });
        github.setSearchLatency(latency);
        github.addAccount("octo", kToken);
        const Instant to = instantFromUnixSeconds(std::floor(unixSeconds(clock.now())));
        const Instant from = to - 395 * kDay;
        // The account's pull requests, spread over the whole history.
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(count, from, to, 42));
        auto limiter = std::make_shared<SearchRateLimiter>(clock.clock(), clock.sleeper());
        GitHubClient client(std::make_shared<CurlTransport>(), limiter, server.hosts(), clock.clock());
        const Instant began = clock.now();
        state.ResumeTiming();

        const auto fetch = client.authoredPullRequests("octo", AccessToken("bench", kToken), from, to);

        state.PauseTiming();
        requests = static_cast<double>(github.searchTimes().size());
        SimulatedSearchQuery created {"octo", "created", from, to, std::nullopt};
        SimulatedSearchQuery merged {"octo", "merged", from, to, from};
        floor = github.searchRequestFloor(created) + github.searchRequestFloor(merged);
        pageFloor = std::max(1.0, std::ceil(static_cast<double>(github.matching(created).size()) / 100))
            + std::max(1.0, std::ceil(static_cast<double>(github.matching(merged).size()) / 100));
        waited = clock.slept().count();
        waitFloor = 60 * std::floor((requests - 1) / 28);
        most = static_cast<double>(github.mostSearchesInAnyWindow(Seconds {60}));
        simulated = (clock.now() - began).count();
        found = static_cast<double>(fetch.records.size());
        incomplete = fetch.isIncomplete ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["requests"] = requests;
    state.counters["floor"] = floor;
    state.counters["pageFloor"] = pageFloor;
    state.counters["waitSeconds"] = waited;
    state.counters["waitFloor"] = waitFloor;
    state.counters["mostPerMinute"] = most;
    state.counters["simulatedSeconds"] = simulated;
    state.counters["records"] = found;
    state.counters["incomplete"] = incomplete;
}
// Arguments: pull requests in the history, simulated milliseconds per search reply.
BENCHMARK(authoredHistory)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({1000, 300})
    ->Args({5000, 300})
    ->Args({20000, 300})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
