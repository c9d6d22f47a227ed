#pragma once

#include <functional>

#include <benchmark/benchmark.h>

namespace vesk::bench {

struct PairedTimes {
    double oursSeconds = 0; // median of one run of ours
    double baselineSeconds = 0; // median of one run of the baseline
    double ratio = 0; // median over the iterations of ours / baseline
};

// Runs our code and its baseline once each in every iteration, taking turns at going first, so that the machine's
// changing load falls on both alike; `beforeOurs`, when given, runs untimed before each run of ours. Sets the
// counters `oursMs`, `baselineMs` and `ratio` (medians), and `ratioMin` and `ratioMax`.
PairedTimes timePaired(benchmark::State& state, const std::function<void()>& ours,
    const std::function<void()>& baseline, const std::function<void()>& beforeOurs = nullptr);

} // namespace vesk::bench
