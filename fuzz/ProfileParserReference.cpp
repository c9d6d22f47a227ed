/*
 * Extracts the contribution calendar from a page with ICU regular expressions, as a yardstick for
 * the parser being fuzzed. A first pass over the td tags maps each usable id to its day. A second
 * pass over the tool-tip elements finds the cell named by the for attribute and lets count() read
 * the number from the text. The result is compared whole, so skipping an element and failing the
 * entire parse are distinct outcomes that must be kept apart.
 */
#include "fuzz/ProfileParserReference.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vesk::fuzz {

namespace {

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The patterns are constants, so one that does not compile is a programming error and stops the
// run.
std::unique_ptr<icu::RegexMatcher> matcher(const char16_t* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    auto m = std::make_unique<icu::RegexMatcher>(icu::UnicodeString(pattern), 0, status);
    if (U_FAILURE(status))
        __builtin_trap();
    return m;
}

std::optional<icu::UnicodeString> firstGroup(icu::RegexMatcher& m, const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU searches the caller's string without copying it, so the string must outlive the search.
    m.reset(text);
    if (!m.find())
        return std::nullopt;
    return m.group(1, status);
}

// Normalising to NFC lets an id and a for attribute match when one writes é as a single code point
// and the other as e plus a combining accent.
std::string key(const icu::UnicodeString& id)
{
    UErrorCode status = U_ZERO_ERROR;
    return utf8(icu::Normalizer2::getNFCInstance(status)->normalize(id, status));
}

// Grapheme clusters of a text, as [start, end) code-unit ranges.
std::vector<std::pair<int32_t, int32_t>> clusters(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    it->setText(text);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t start = it->first(), end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.emplace_back(start, end);
    return out;
}

std::optional<std::int64_t> count(icu::UnicodeString text)
{
    int32_t trim = 0;
    // Skips tabs and Unicode space separators but not line breaks; text starting with a line break
    // therefore yields no number.
    while (trim < text.length()) {
        const UChar32 c = text.char32At(trim);
        if (c != '\t' && u_charType(c) != U_SPACE_SEPARATOR)
            break;
        trim += U16_LENGTH(c);
    }
    text.remove(0, trim);

    const auto parts = clusters(text);
    const icu::UnicodeString none(u"No contributions");
    if (text.startsWith(none)) {
        bool boundary = false;
        // The phrase counts only if it ends on a cluster boundary. A combining mark after the
        // final s joins that letter's cluster, and the text then fails as a number.
        for (const auto& [start, end] : parts)
            boundary = boundary || end == none.length();
        if (boundary || text.length() == none.length())
            return 0;
    }
    std::string digits;
    // Reads the leading numeric clusters and drops commas: "1,234 contributions" gives "1234" and
    // stops at the space.
    for (const auto& [start, end] : parts) {
        const auto cluster = text.tempSubStringBetween(start, end);
        if (cluster == icu::UnicodeString(u","))
            continue;
        if (u_getIntPropertyValue(cluster.char32At(0), UCHAR_NUMERIC_TYPE) == U_NT_NONE)
            break;
        digits += utf8(cluster);
    }
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        // Other scripts' digits, or a digit carrying a combining mark, pass the numeric test above
        // but are refused here, so the result is no value rather than a shortened number.
        if (c < '0' || c > '9')
            return std::nullopt;
        // Tests before multiplying, so the sum cannot overflow: after 922337203685477580 a 7 still
        // fits, an 8 does not.
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<ProfileCalendarParser::Calendar> referenceParse(std::string_view page)
{
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(page.data(), static_cast<int32_t>(page.size())));
    auto cellPattern = matcher(u"<td\\b[^>]*>");
    auto datePattern = matcher(u"\\sdata-date=\"([^\"]*)\"");
    auto idPattern = matcher(u"\\sid=\"([^\"]*)\"");
    auto tipPattern = matcher(u"<tool-tip\\b[^>]*>[^<]*");
    auto forPattern = matcher(u"\\sfor=\"([^\"]*)\"");
    UErrorCode status = U_ZERO_ERROR;

    std::map<std::string, CalendarDay> cells;
    cellPattern->reset(text);
    while (cellPattern->find()) {
        const auto tag = cellPattern->group(status);
        const auto date = firstGroup(*datePattern, tag);
        if (!date)
            continue;
        const auto day = CalendarDay::parse(utf8(*date));
        if (!day)
            continue;
        const auto id = firstGroup(*idPattern, tag);
        if (!id)
            continue;
        // When an id repeats, the later cell replaces the earlier one.
        cells.insert_or_assign(key(*id), *day);
    }

    ProfileCalendarParser::Calendar result;
    tipPattern->reset(text);
    while (tipPattern->find()) {
        const auto match = tipPattern->group(status);
        const auto target = firstGroup(*forPattern, match);
        if (!target)
            continue;
        const auto cell = cells.find(key(*target));
        if (cell == cells.end())
            continue;
        icu::UnicodeString piece = match;
        for (const auto& [start, end] : clusters(match)) {
            // The tag ends at the first '>' that is a cluster by itself. If nothing follows it,
            // the part before is used; that starts with '<', so count() finds no number and the
            // parse fails.
            if (end - start == 1 && match[start] == u'>') {
                const auto after = match.tempSubString(end);
                piece = after.isEmpty() ? match.tempSubString(0, start) : after;
                break;
            }
        }
        const auto value = count(piece);
        if (!value)
            return std::nullopt;
        result.insert_or_assign(cell->second, *value);
    }
    // Cells are keyed by id but results by day. A cell without a tooltip, or two ids sharing one
    // date, leaves fewer results than cells and fails the parse.
    if (result.empty() || result.size() != cells.size())
        return std::nullopt;
    return result;
}

} // namespace vesk::fuzz
