// The profile parser on a real-shaped page and on hostile pages of 1 MB and 2 MB, beside a bare scan of the
// same bytes. Linear time shows as a 2 MB / 1 MB time ratio near 2.
#include <chrono>
#include <cstring>

#include <benchmark/benchmark.h>

#include "github/GitHubError.h"
#include "github/ProfileCalendarParser.h"
#include "support/ProfilePages.h"

using namespace vesk;

namespace {

const std::string& realPage()
{
    // Two years of days, pretty-printed: about 400 KB.
    static const std::string page = testing::profilePage(*CalendarDay::parse("2022-05-01"), 760, false).html;
    return page;
}

std::string hostilePage(int kind, std::size_t bytes)
{
    switch (kind) {
    case 0:
        return testing::openCellsPage(bytes);
    case 1:
        return testing::longTooltipPage(bytes);
    default: {
        // One cell tag holding a megabyte of white space and attribute names without values.
        std::string tag = "<td";
        while (tag.size() < bytes)
            tag += " data-date= id=";
        return tag + " data-date=\"2024-01-01\" id=\"a\"><tool-tip for=\"a\">1</tool-tip>";
    }
    }
}

std::size_t parseQuietly(std::string_view page)
{
    try {
        return ProfileCalendarParser::parse(page).size();
    } catch (const GitHubError&) {
        return 0;
    }
}

void RealShapedPage(benchmark::State& state)
{
    const auto& page = realPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseQuietly(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["pageKB"] = static_cast<double>(page.size()) / 1024.0;
}

// Baseline: counting the ">" of the same page, a bare pass over its bytes.
void RealShapedPageBareScan(benchmark::State& state)
{
    const auto& page = realPage();
    for (auto _ : state) {
        std::size_t closes = 0;
        for (const char* at = page.data();
             (at = static_cast<const char*>(std::memchr(at, '>', page.data() + page.size() - at)));)
            ++closes, ++at;
        benchmark::DoNotOptimize(closes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void HostilePage(benchmark::State& state)
{
    const auto page = hostilePage(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseQuietly(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

// Both sizes timed in one run, so the ratio does not depend on the machine's load between runs.
void HostileRatio(benchmark::State& state)
{
    const auto small = hostilePage(static_cast<int>(state.range(0)), 1 << 20);
    const auto large = hostilePage(static_cast<int>(state.range(0)), 2 << 20);
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(parseQuietly(small));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(parseQuietly(large));
        const auto t2 = std::chrono::steady_clock::now();
        smallSeconds += std::chrono::duration<double>(t1 - t0).count();
        largeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio2MBover1MB"] = largeSeconds / smallSeconds;
}

} // namespace

BENCHMARK(RealShapedPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(RealShapedPageBareScan)->Unit(benchmark::kMicrosecond);
// Kinds: 0 = "<td" without ">", 1 = one endless tool-tip text, 2 = one endless cell tag.
BENCHMARK(HostilePage)
    ->ArgNames({"kind", "bytes"})
    ->ArgsProduct({{0, 1, 2}, {1 << 20, 2 << 20}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(HostileRatio)->ArgName("kind")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
