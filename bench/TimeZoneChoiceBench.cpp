#include <benchmark/benchmark.h>

#include "model/TimeZoneChoice.h"
#include "text/Text.h"

using namespace vesk;

namespace {

const Instant winter = *parseISO8601("2025-01-15T12:00:00Z");

const std::vector<TimeZoneChoice>& choices()
{
    static const auto all = TimeZoneChoice::all(winter, "en_US");
    return all;
}

// One keystroke in the picker: the whole list narrowed by a two-word query.
void searchAllChoices(benchmark::State& state)
{
    for (auto _ : state) {
        int found = 0;
        for (const auto& choice : choices())
            found += choice.matches("new york") ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["choices"] = static_cast<double>(choices().size());
}
BENCHMARK(searchAllChoices);

// Baseline: the same two substrings looked up in texts lower-cased beforehand, with no normalising.
void searchPreparedTexts(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (const auto& c : choices())
        texts.push_back(
            text::lowercased(c.id + ' ' + c.city + ' ' + c.region + ' ' + c.name.value_or("") + ' ' + c.offset));
    for (auto _ : state) {
        int found = 0;
        for (const auto& t : texts)
            found += (t.find("new") != std::string::npos && t.find("york") != std::string::npos) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(searchPreparedTexts);

// Opening the picker: every offered zone made into a choice.
void makeAllChoices(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TimeZoneChoice::all(winter, "en_US"));
}
BENCHMARK(makeAllChoices)->Unit(benchmark::kMillisecond);

} // namespace
