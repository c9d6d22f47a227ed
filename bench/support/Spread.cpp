/*
 * Condenses repeated benchmark readings into a median with its extremes.
 */
#include "bench/Spread.h"

#include <algorithm>

namespace vesk::bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void reportSpread(benchmark::State& state, const std::string& name, std::vector<double> values)
{
    if (values.empty())
        return;
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    state.counters[name + "Min"] = *least;
    state.counters[name + "Max"] = *most;
    // The move comes last because least and most are iterators into values and must be read before
    // it gives up its contents.
    state.counters[name] = median(std::move(values));
}

} // namespace vesk::bench
