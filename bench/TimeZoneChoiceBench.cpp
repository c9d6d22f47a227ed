// The time-zone picker, each of ours beside a baseline doing the same work with bare ICU calls (lower-case, "_"
// and "/" to spaces, U+2212 to "-", "gmt" to "utc", diacritics folded) and the same substring search. Each pair
// runs in every iteration, taking turns at going first; `ratio` is the median of ours / baseline.
//   Search                        one keystroke as the picker runs it: the choices' keys normalised once when the
//                                 list opened, so only the query is normalised (the baseline likewise)
//   OpeningTheList                 those keys made for every offered zone
//   SearchNormalisingEveryChoice   one keystroke through matches(), which normalises every choice's text again
//                                 (the baseline likewise); the reason the picker keeps the keys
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

std::string ourKey(const TimeZoneChoice& choice)
{
    return choice.searchKey();
}

std::string bareKey(const TimeZoneChoice& choice)
{
    return bareNormalised(searchedText(choice));
}

// What opening the list makes: every choice's key.
std::vector<std::string> keysOf(std::string (*key)(const TimeZoneChoice&))
{
    std::vector<std::string> out;
    out.reserve(choices().size());
    for (const auto& choice : choices())
        out.push_back(key(choice));
    return out;
}

const std::vector<std::string>& ourKeys()
{
    static const auto keys = keysOf(ourKey);
    return keys;
}

const std::vector<std::string>& bareKeys()
{
    static const auto keys = keysOf(bareKey);
    return keys;
}

// The two words of a query found in the keys, the query normalised the bare way.
template <typename KeyOf>
int countBare(const std::string& query, KeyOf keyOf)
{
    const auto normalisedQuery = bareNormalised(query);
    const auto space = normalisedQuery.find(' ');
    const std::string_view first = std::string_view(normalisedQuery).substr(0, space);
    const std::string_view second = std::string_view(normalisedQuery).substr(space + 1);
    int found = 0;
    for (std::size_t i = 0; i < choices().size(); ++i) {
        const auto& key = keyOf(i); // the kept key itself, or a key made for this keystroke
        found += key.find(first) != std::string::npos && key.find(second) != std::string::npos ? 1 : 0;
    }
    return found;
}

int searchOurs(const std::string& query)
{
    const auto words = TimeZoneChoice::searchWords(query);
    int found = 0;
    for (const auto& key : ourKeys())
        found += TimeZoneChoice::keyMatches(key, words) ? 1 : 0;
    return found;
}

int searchBare(const std::string& query)
{
    return countBare(query, [](std::size_t i) -> const std::string& { return bareKeys()[i]; });
}

int matchesOurs(const std::string& query)
{
    int found = 0;
    for (const auto& choice : choices())
        found += choice.matches(query) ? 1 : 0;
    return found;
}

int matchesBare(const std::string& query)
{
    return countBare(query, [](std::size_t i) { return bareKey(choices()[i]); });
}

const std::string query = "new york";

void Search(benchmark::State& state)
{
    // Both must find the same choices, or the baseline is not doing the same work.
    if (searchOurs(query) != searchBare(query) || searchOurs(query) != matchesOurs(query) || searchOurs(query) == 0) {
        state.SkipWithError("the baseline finds other choices");
        return;
    }
    bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(searchOurs(query)); },
        [&] { benchmark::DoNotOptimize(searchBare(query)); });
    state.counters["choices"] = static_cast<double>(choices().size());
}
BENCHMARK(Search)->Unit(benchmark::kMicrosecond)->MinTime(1)->Repetitions(3)->ReportAggregatesOnly(true);

void OpeningTheList(benchmark::State& state)
{
    bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(keysOf(ourKey)); }, [&] { benchmark::DoNotOptimize(keysOf(bareKey)); });
}
BENCHMARK(OpeningTheList)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(3)->ReportAggregatesOnly(true);

void SearchNormalisingEveryChoice(benchmark::State& state)
{
    if (matchesOurs(query) != matchesBare(query)) {
        state.SkipWithError("the baseline finds other choices");
        return;
    }
    bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(matchesOurs(query)); },
        [&] { benchmark::DoNotOptimize(matchesBare(query)); });
}
BENCHMARK(SearchNormalisingEveryChoice)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Opening the picker: every offered zone made into a choice.
void makeAllChoices(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TimeZoneChoice::all(winter, "en_US"));
}
BENCHMARK(makeAllChoices)->Unit(benchmark::kMillisecond);

} // namespace
