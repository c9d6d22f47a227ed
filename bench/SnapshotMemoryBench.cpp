// Resident memory of snapshot builds from a cache of 100,000 or 300,000 pull requests. Each measurement runs in a
// child process forked from this nearly empty one, after a second child wrote the cache file, so that it starts
// like a freshly started program: no freed heap of earlier work can hide what a build takes. Counters, in MB:
//   startMB        resident before the first build
//   afterFirstMB   resident after the first build, over startMB
//   afterSecondMB  resident after the second build, over startMB
//   afterTenthMB   resident after the tenth build, over startMB
//   peakMB         the peak resident over startMB during the ten builds
//   keptMB         heap that the rows read occupy as records (measured in a build kept by a builder)
//   rowsMB         the rows' own bytes: their texts plus 8 bytes for each number and instant and 1 for the flag
// Builds: "static" = ten SnapshotBuilder::build calls; "builder" = one builder rebuilding ten times with a cache
// write before each, so that each rebuild reads the cache again and keeps the new rows.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "bench/Memory.h"
#include "bench/SnapshotCache.h"
#include "snapshot/SnapshotBuilder.h"
#include "support/TempDir.h"

using namespace vesk;

namespace {

const Instant now = bench::snapshotNow();
constexpr double MB = 1024.0 * 1024.0;

std::size_t heapInUse()
{
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void tenBuilds(benchmark::State& state, bool keptByABuilder)
{
    const int count = static_cast<int>(state.range(0));
    const vesk::testing::TempDir dir;
    const auto path = dir.path() / "cache.sqlite";
    bench::inChildProcess([&] {
        bench::writeSnapshotCache(path, count);
        return std::vector<double> {};
    });
    std::vector<double> figures;
    for (auto _ : state) {
        figures = bench::inChildProcess([&] {
            MeasurementCache cache(path);
            const auto settings = bench::snapshotSettings();
            SnapshotBuilder builder;
            const auto start = static_cast<double>(bench::residentBytes());
            bench::resetPeakResident();
            double afterFirst = 0;
            double afterSecond = 0;
            for (int i = 0; i < 10; ++i) {
                if (keptByABuilder) {
                    cache.save({"bench", "2024-03-05", i});
                    benchmark::DoNotOptimize(builder.rebuild(settings, cache, true, {}, now, 1, "en_US"));
                } else {
                    benchmark::DoNotOptimize(SnapshotBuilder::build(settings, cache, true, {}, now, 1, "en_US"));
                }
                if (i == 0)
                    afterFirst = static_cast<double>(bench::residentBytes());
                if (i == 1)
                    afterSecond = static_cast<double>(bench::residentBytes());
            }
            const auto afterTenth = static_cast<double>(bench::residentBytes());
            const auto peak = static_cast<double>(bench::peakResidentBytes());

            const auto before = heapInUse();
            SnapshotBuilder holder;
            benchmark::DoNotOptimize(holder.rebuild(settings, cache, true, {}, now, 1, "en_US"));
            const auto kept = static_cast<double>(heapInUse() - before);
            double rows = 0;
            for (const auto& r : cache.contents().pullRequests.records())
                rows += static_cast<double>(r.id.size() + r.title.size() + r.repository.size() + r.url.size() + 25);
            return std::vector<double> {
                start, afterFirst - start, afterSecond - start, afterTenth - start, peak - start, kept, rows};
        });
    }
    state.counters["startMB"] = figures.at(0) / MB;
    state.counters["afterFirstMB"] = figures.at(1) / MB;
    state.counters["afterSecondMB"] = figures.at(2) / MB;
    state.counters["afterTenthMB"] = figures.at(3) / MB;
    state.counters["peakMB"] = figures.at(4) / MB;
    state.counters["keptMB"] = figures.at(5) / MB;
    state.counters["rowsMB"] = figures.at(6) / MB;
}

void TenStaticBuilds(benchmark::State& state)
{
    tenBuilds(state, false);
}

void TenBuilderRebuilds(benchmark::State& state)
{
    tenBuilds(state, true);
}

} // namespace

BENCHMARK(TenStaticBuilds)->ArgName("records")->Arg(100000)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TenBuilderRebuilds)
    ->ArgName("records")
    ->Arg(100000)
    ->Arg(300000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
