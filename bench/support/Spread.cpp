#include "bench/Spread.h"

#include <algorithm>

namespace vesk::bench {

void reportSpread(benchmark::State& state, const std::string& name, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    state.counters[name] = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    state.counters[name + "Min"] = values.front();
    state.counters[name + "Max"] = values.back();
}

} // namespace vesk::bench
