// The time-zone picker: narrowing the whole list by a query, beside a baseline that does the same normalising
// work with bare ICU calls (the query once, every choice's text on every keystroke, as matching must: lower-case,
// "_" and "/" to spaces, U+2212 to "-", "gmt" to "utc", diacritics folded), then the same substring search.
// Both run in every iteration, taking turns at going first; `ratio` is the median of ours / baseline.
#include <benchmark/benchmark.h>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "bench/Paired.h"
#include "model/TimeZoneChoice.h"

using namespace vesk;

namespace {

const Instant winter = *parseISO8601("2025-01-15T12:00:00Z");

const std::vector<TimeZoneChoice>& choices()
{
    static const auto all = TimeZoneChoice::all(winter, "en_US");
    return all;
}

std::string searchedText(const TimeZoneChoice& c)
{
    return c.id + ' ' + c.city + ' ' + c.region + ' ' + c.name.value_or("") + ' ' + c.offset;
}

void replaceAll(icu::UnicodeString& text, const icu::UnicodeString& from, const icu::UnicodeString& to)
{
    text.findAndReplace(from, to);
}

std::string bareNormalised(const std::string& raw)
{
    static const icu::UnicodeString underscore(u"_"), slash(u"/"), space(u" "), minus(u"\u2212"), hyphen(u"-"),
        gmt(u"gmt"), utc(u"utc");
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfd = icu::Normalizer2::getNFDInstance(status);
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    auto text = icu::UnicodeString::fromUTF8(raw);
    text.toLower(icu::Locale::getRoot());
    replaceAll(text, underscore, space);
    replaceAll(text, slash, space);
    replaceAll(text, minus, hyphen);
    replaceAll(text, gmt, utc);
    const auto decomposed = nfd->normalize(text, status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            kept.append(c);
        i += U16_LENGTH(c);
    }
    std::string out;
    nfc->normalize(kept, status).toUTF8String(out);
    return out;
}

// One keystroke in the picker: the whole list narrowed by a two-word query.
int matchesOurs(const std::string& query)
{
    int found = 0;
    for (const auto& choice : choices())
        found += choice.matches(query) ? 1 : 0;
    return found;
}

int matchesBare(const std::string& query)
{
    const auto normalisedQuery = bareNormalised(query);
    const auto space = normalisedQuery.find(' ');
    const auto first = normalisedQuery.substr(0, space);
    const auto second = normalisedQuery.substr(space + 1);
    int found = 0;
    for (const auto& choice : choices()) {
        const auto text = bareNormalised(searchedText(choice));
        found += text.find(first) != std::string::npos && text.find(second) != std::string::npos ? 1 : 0;
    }
    return found;
}

void Search(benchmark::State& state)
{
    const std::string query = "new york";
    // Both must find the same choices, or the baseline is not doing the same work.
    if (matchesOurs(query) != matchesBare(query) || matchesOurs(query) == 0) {
        state.SkipWithError("the baseline finds other choices");
        return;
    }
    bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(matchesOurs(query)); },
        [&] { benchmark::DoNotOptimize(matchesBare(query)); });
    state.counters["choices"] = static_cast<double>(choices().size());
}
BENCHMARK(Search)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(3)->ReportAggregatesOnly(true);

// Opening the picker: every offered zone made into a choice.
void makeAllChoices(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TimeZoneChoice::all(winter, "en_US"));
}
BENCHMARK(makeAllChoices)->Unit(benchmark::kMillisecond);

} // namespace
