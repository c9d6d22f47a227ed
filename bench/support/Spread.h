#pragma once

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace vesk::bench {

// The middle value, or the mean of the two middle ones; 0 when empty.
double median(std::vector<double> values);

// Sets the counter `name` to the median of `values`, and `name`Min and `name`Max beside it; nothing when empty.
void reportSpread(benchmark::State& state, const std::string& name, std::vector<double> values);

} // namespace vesk::bench
