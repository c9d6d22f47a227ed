// The profile parser on pages of every shape it must take in linear time, each built at 1, 2 and 8 MB:
//   realShaped    GitHub's layout, pretty-printed, one cell and one tool-tip per day
//   manyCells     bare cells with their tool-tips, as many as fit
//   noToolTips    bare cells only (the page is refused at the end, after every cell was read)
//   manyOpenings  nothing but "<"
//   openCells     "<td" and attributes again and again with no ">" anywhere
//   longAttributes  cells whose tags carry kilobytes of other attributes before their own
//   endlessTag    one cell tag of the whole size, full of white space and attribute names without values
//   longToolTip   one cell whose tool-tip text runs on for the whole size
//   normalisedIDs cells and tool-tips whose ids are spelled in decomposed form (each one composed)
//   normalisedIDsOutOfOrder  the same, all cells first and then the tool-tips in reverse order
// Benchmarks:
//   Parse/<shape>/bytes     throughput (bytes_per_second) at each size, beside BareScan: counting the ">" of
//                           the same 8 MB page, a bare pass over its bytes
//   Linearity/<shape>       the 2 MB and the 1 MB page parsed in the same iteration, taking turns at going first:
//                           `ratio` is the median of their time ratios (2 = linear)
#include <cstring>
#include <initializer_list>

#include <benchmark/benchmark.h>

#include "bench/Paired.h"
#include "github/GitHubError.h"
#include "github/ProfileCalendarParser.h"
#include "support/ProfilePages.h"

using namespace vesk;

namespace {

enum Shape {
    realShaped,
    manyCells,
    noToolTips,
    manyOpenings,
    openCells,
    longAttributes,
    endlessTag,
    longToolTip,
    normalisedIDs,
    normalisedIDsOutOfOrder,
};
constexpr const char* shapeNames[] = {"realShaped", "manyCells", "noToolTips", "manyOpenings", "openCells",
    "longAttributes", "endlessTag", "longToolTip", "normalisedIDs", "normalisedIDsOutOfOrder"};

const CalendarDay firstDay = *CalendarDay::parse("1800-01-01");

std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string out;
    for (const auto piece : pieces)
        out.append(piece);
    return out;
}

std::string cell(std::string_view date, std::string_view id, std::string_view more = "")
{
    return joined({"<td", more, " data-date=\"", date, "\"", more, " id=\"", id, "\"></td>"});
}

std::string tip(std::string_view id, std::string_view text, std::string_view more = "")
{
    return joined({"<tool-tip", more, " for=\"", id, "\">", text, "</tool-tip>"});
}

// Pieces (cells, tool-tips) for one day after another from 1800 on, until the page holds `bytes`.
template <typename Piece>
std::string repeated(std::size_t bytes, Piece piece)
{
    std::string page;
    page.reserve(bytes + 16 * 1024);
    for (std::int64_t i = 0; page.size() < bytes; ++i)
        page += piece(i, firstDay.adding(i).description());
    return page;
}

std::string pageOf(Shape shape, std::size_t bytes)
{
    switch (shape) {
    case realShaped: {
        // About 530 bytes a day.
        const int days = static_cast<int>(bytes / 530) + 1;
        return testing::profilePage(firstDay, days, false).html;
    }
    case manyCells:
        return repeated(bytes, [](std::int64_t i, const std::string& date) {
            const auto id = "d" + std::to_string(i);
            return cell(date, id) + tip(id, std::to_string(i % 9) + " contributions");
        });
    case noToolTips:
        return repeated(
            bytes, [](std::int64_t i, const std::string& date) { return cell(date, "d" + std::to_string(i)); });
    case manyOpenings:
        return std::string(bytes, '<');
    case openCells:
        return testing::openCellsPage(bytes);
    case longAttributes: {
        const std::string spaces(4000, ' ');
        const std::string equals(4000, '=');
        const auto filler = joined({" style=\"", spaces, "\" data-x=\"", equals, "\""});
        return repeated(bytes, [&](std::int64_t i, const std::string& date) {
            const auto id = "d" + std::to_string(i);
            return cell(date, id, filler) + tip(id, "1 contribution", filler);
        });
    }
    case endlessTag: {
        std::string tag = "<td";
        tag.reserve(bytes + 64);
        while (tag.size() < bytes)
            tag += " data-date= id=";
        return tag + " data-date=\"2024-01-01\" id=\"a\">" + tip("a", "1");
    }
    case longToolTip:
        return testing::longTooltipPage(bytes);
    case normalisedIDs:
        return repeated(bytes, [](std::int64_t i, const std::string& date) {
            // "e" and a combining acute accent: the composed form is "é".
            const auto id = "cafe\u0301-" + std::to_string(i);
            return cell(date, id) + tip(id, "2 contributions");
        });
    case normalisedIDsOutOfOrder: {
        std::string page;
        std::vector<std::string> tips;
        for (std::int64_t i = 0; page.size() < bytes / 2; ++i) {
            const auto id = "cafe\u0301-" + std::to_string(i);
            page += cell(firstDay.adding(i).description(), id);
            tips.push_back(tip(id, "2 contributions"));
        }
        for (auto it = tips.rbegin(); it != tips.rend(); ++it)
            page += *it;
        return page;
    }
    }
    return {};
}

std::size_t parseQuietly(std::string_view page)
{
    try {
        return ProfileCalendarParser::parse(page).size();
    } catch (const GitHubError&) {
        return 0;
    }
}

void Parse(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const auto page = pageOf(shape, static_cast<std::size_t>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseQuietly(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.SetLabel(shapeNames[shape]);
}

void BareScan(benchmark::State& state)
{
    const auto page = pageOf(realShaped, 8 << 20);
    for (auto _ : state) {
        std::size_t closes = 0;
        for (const char* at = page.data();
             (at = static_cast<const char*>(std::memchr(at, '>', page.data() + page.size() - at)));)
            ++closes, ++at;
        benchmark::DoNotOptimize(closes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void Linearity(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const auto small = pageOf(shape, 1 << 20);
    const auto large = pageOf(shape, 2 << 20);
    bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(parseQuietly(large)); },
        [&] { benchmark::DoNotOptimize(parseQuietly(small)); });
    state.SetLabel(shapeNames[shape]);
}

} // namespace

BENCHMARK(Parse)
    ->ArgNames({"shape", "bytes"})
    ->ArgsProduct({benchmark::CreateDenseRange(realShaped, normalisedIDsOutOfOrder, 1), {1 << 20, 2 << 20, 8 << 20}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BareScan)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(Linearity)
    ->ArgName("shape")
    ->DenseRange(realShaped, normalisedIDsOutOfOrder)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
