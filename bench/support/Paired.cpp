/*
 * Times two pieces of work side by side on a steady clock, once each per benchmark iteration, and
 * publishes the medians and the spread of their ratios as counters.
 */
#include "bench/Paired.h"
#include "bench/Spread.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace vesk::bench {

namespace {

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

PairedTimes timePaired(benchmark::State& state, const std::function<void()>& ours,
    const std::function<void()>& baseline, const std::function<void()>& beforeOurs)
{
    std::vector<double> oursTimes, baselineTimes, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0, b = 0;
        // Stays ahead of both timings, so when the baseline goes first it runs between this
        // preparation and ours.
        if (beforeOurs)
            beforeOurs();
        if (oursFirst) {
            o = seconds(ours);
            b = seconds(baseline);
        } else {
            b = seconds(baseline);
            o = seconds(ours);
        }
        oursFirst = !oursFirst;
        oursTimes.push_back(o);
        baselineTimes.push_back(b);
        ratios.push_back(o / b);
    }
    // The ratio is taken per pair before the median: pairs 2/1, 9/3 and 4/4 give 2, while the
    // medians 4 and 3 would give 1.33.
    const PairedTimes times {median(oursTimes), median(baselineTimes), median(ratios)};
    state.counters["oursMs"] = times.oursSeconds * 1000;
    state.counters["baselineMs"] = times.baselineSeconds * 1000;
    state.counters["ratio"] = times.ratio;
    // Without iterations min_element would return end(), which must not be dereferenced.
    if (!ratios.empty()) {
        state.counters["ratioMin"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratioMax"] = *std::max_element(ratios.begin(), ratios.end());
    }
    return times;
}

} // namespace vesk::bench
