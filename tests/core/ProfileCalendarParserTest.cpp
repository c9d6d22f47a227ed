#include <memory>

#include <gtest/gtest.h>

#include "support/TestValues.h"
#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "github/GitHubError.h"
#include "github/ProfileCalendarParser.h"
#include "support/ProfilePages.h"

using namespace vesk;
using vesk::testing::day;
using Calendar = ProfileCalendarParser::Calendar;

namespace {

std::string cell(std::string_view date, std::string_view id)
{
    return "<td class=\"ContributionCalendar-day\" data-date=\"" + std::string(date) + "\" id=\"" + std::string(id)
        + "\"></td>";
}

std::string tip(std::string_view target, std::string_view text)
{
    return "<tool-tip for=\"" + std::string(target) + "\" class=\"sr-only\">" + std::string(text) + "</tool-tip>";
}

// The parse, or no value when it fails with malformedResponse.
std::optional<Calendar> parsed(std::string_view page)
{
    try {
        return ProfileCalendarParser::parse(page);
    } catch (const GitHubError& error) {
        EXPECT_EQ(error, GitHubError::malformedResponse());
        return std::nullopt;
    }
}

std::optional<std::int64_t> countOf(std::string_view text)
{
    const auto result = parsed(cell("2024-01-07", "d") + tip("d", text));
    if (!result)
        return std::nullopt;
    return result->at(day("2024-01-07"));
}

} // namespace

TEST(ProfileCalendarParser, ReadsEveryCellsCount)
{
    const auto page = cell("2024-01-01", "a") + cell("2024-01-02", "b") + cell("2024-01-03", "c")
        + tip("a", "No contributions on January 1st.") + tip("b", "1 contribution on January 2nd.")
        + tip("c", "12 contributions on January 3rd.");
    EXPECT_EQ(parsed(page), (Calendar {{day("2024-01-01"), 0}, {day("2024-01-02"), 1}, {day("2024-01-03"), 12}}));
}

TEST(ProfileCalendarParser, ToolTipTextsBecomeCounts)
{
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases {
        {"1 contribution on January 7th.", 1}, {"1,234 contributions on January 7th.", 1234},
        {"1,024 contributions", 1024}, {",7 contributions", 7}, {"12,,3 contributions", 123},
        {"  \t 5 contributions", 5},
        {"\xE2\x80\x83"
         "5 contributions",
            5}, // an em space is a space separator
        {"\xC2\xA0"
         "5 contributions",
            5}, // and so is a no-break space
        {"No contributions on February 4th.", 0}, {"  No contributions", 0}, {"No contributions", 0}, {"007", 7},
        {"9223372036854775807 contributions", 9223372036854775807}, {"9223372036854775808 contributions", std::nullopt},
        {"\n5 contributions", std::nullopt}, // line breaks are not trimmed
        {"\r5 contributions", std::nullopt}, {"no contributions", std::nullopt}, // the phrase is case-sensitive
        {"No Contributions", std::nullopt}, {"One contribution", std::nullopt}, {",", std::nullopt},
        {"", std::nullopt}, // the text taken is then the opening tag itself
        {"   ", std::nullopt},
        {"\xD9\xA3 contributions", std::nullopt}, // ARABIC-INDIC DIGIT THREE is numeric but not ASCII
        {"1\xC2\xBD contributions", std::nullopt}, // so is a vulgar fraction inside the run
        {"5\xCC\x81 contributions", std::nullopt}, // a digit carrying a combining mark is one character, not a digit
        {"5,\xCC\x81"
         "3",
            5}, // a comma with a mark is not a comma: the run ends before it
        {"No contributions\xCC\x81", std::nullopt}, // the phrase then ends in another character
        {"5 > 3 contributions", 5}, // further ">" stay in the text
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(countOf(text), expected) << "\"" << text << "\"";
}

TEST(ProfileCalendarParser, CellsAndToolTipsMustLineUp)
{
    const auto jan1 = day("2024-01-01");
    const auto jan2 = day("2024-01-02");
    // A cell without id, or with a date that is no day, is ignored and needs no count.
    EXPECT_EQ(parsed("<td data-date=\"2024-01-02\"></td>" + cell("2024-02-30", "x") + cell("2024-01-01", "a")
                  + tip("a", "3 contributions")),
        (Calendar {{jan1, 3}}));
    // A cell that no tool-tip points at fails the page.
    EXPECT_EQ(parsed(cell("2024-01-01", "a") + cell("2024-01-02", "b") + tip("a", "3")), std::nullopt);
    // Two ids for one date: two cells, one day.
    EXPECT_EQ(parsed(cell("2024-01-01", "a") + cell("2024-01-01", "b") + tip("a", "1") + tip("b", "2")), std::nullopt);
    // One id twice counts once, under the later cell's date.
    EXPECT_EQ(parsed(cell("2024-01-01", "a") + cell("2024-01-02", "a") + tip("a", "4")), (Calendar {{jan2, 4}}));
    // A later tool-tip for the same day replaces the count; one for an unknown id is ignored.
    EXPECT_EQ(
        parsed(cell("2024-01-01", "a") + tip("a", "1") + tip("a", "2") + tip("zzz", "oops")), (Calendar {{jan1, 2}}));
    // A tool-tip for an unknown id is not read at all, even when its text is no count.
    EXPECT_EQ(parsed(cell("2024-01-01", "a") + tip("b", "oops") + tip("a", "1")), (Calendar {{jan1, 1}}));
    // A tool-tip without "for" is skipped.
    EXPECT_EQ(parsed(cell("2024-01-01", "a") + "<tool-tip>oops</tool-tip>" + tip("a", "1")), (Calendar {{jan1, 1}}));
    // Pages without day cells fail.
    for (const char* page : {"", "<html><body>Not Found</body></html>", "<td>", "<tool-tip for=\"a\">1</tool-tip>"})
        EXPECT_EQ(parsed(page), std::nullopt) << page;
}

TEST(ProfileCalendarParser, MatchesAsThePatternsWould)
{
    const auto jan1 = day("2024-01-01");
    const std::vector<std::pair<std::string, std::optional<Calendar>>> cases {
        // Attribute names are case-sensitive and need white space before them (any, line breaks included).
        {"<td DATA-DATE=\"2024-01-01\" id=\"a\">" + tip("a", "1"), std::nullopt},
        {"<td data-date=\"2024-01-01\" ID=\"a\">" + tip("a", "1"), std::nullopt},
        {"<td\ndata-date=\"2024-01-01\"\tid=\"a\">" + tip("a", "1"), Calendar {{jan1, 1}}},
        {"<td xdata-date=\"2024-01-01\" id=\"a\">" + tip("a", "1"), std::nullopt},
        {"<td data-date=\"2024-01-01\" data-id=\"a\">" + tip("a", "1"), std::nullopt},
        // The first occurrence of an attribute counts.
        {"<td data-date=\"2024-01-01\" data-date=\"2024-01-02\" id=\"a\" id=\"b\">" + tip("a", "1"),
            Calendar {{jan1, 1}}},
        // "<td" must end at a word boundary: "<tdx" and "<table" are no cells, "<td>" and "<td/" are.
        {"<tdx data-date=\"2024-01-01\" id=\"a\">" + tip("a", "1"), std::nullopt},
        {"<td/ data-date=\"2024-01-01\" id=\"a\">" + tip("a", "1"), Calendar {{jan1, 1}}},
        // A cell's tag runs to the first ">", across line breaks and "<".
        {"<td <b\n data-date=\"2024-01-01\" id=\"a\">" + tip("a", "1"), Calendar {{jan1, 1}}},
        // The tool-tip's "for" is searched in the whole match, its text included.
        {cell("2024-01-01", "a") + "<tool-tip class=\"x\">1 for=\"a\"</tool-tip>", Calendar {{jan1, 1}}},
        {cell("2024-01-01", "a") + "<tool-tip class=\"x\"> for=\"a\"</tool-tip>", std::nullopt},
        {cell("2024-01-01", "a") + "<tool-tip-x for=\"a\">1</tool-tip-x>", Calendar {{jan1, 1}}},
        {cell("2024-01-01", "a") + "<tool-tipx for=\"a\">1</tool-tipx>", std::nullopt},
        // A tool-tip's text ends at the next "<"; an unclosed one runs to the end of the page.
        {cell("2024-01-01", "a") + "<tool-tip for=\"a\">3 contributions", Calendar {{jan1, 3}}},
        // An unclosed attribute value or tag ends the matching.
        {cell("2024-01-01", "a") + "<tool-tip for=\"a>1", std::nullopt},
        {cell("2024-01-01", "a") + tip("a", "1") + "<td data-date=\"2024-01-02\" id=\"b\"", Calendar {{jan1, 1}}},
        // Canonically equivalent ids are the same id.
        {cell("2024-01-01", "caf\xC3\xA9") + tip("cafe\xCC\x81", "2"), Calendar {{jan1, 2}}},
    };
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(parsed(page), expected) << page;
}

// Tool-tips usually follow their cells in order; any other order, repeated ids and spellings that only compose to
// the same id must find the same cells.
TEST(ProfileCalendarParser, ToolTipsFindTheirCellsInAnyOrder)
{
    const auto jan1 = day("2024-01-01");
    const auto jan2 = day("2024-01-02");
    const auto jan3 = day("2024-01-03");
    const std::vector<std::pair<std::string, std::optional<Calendar>>> cases {
        {tip("b", "2") + tip("a", "1") + cell("2024-01-01", "a") + cell("2024-01-02", "b"),
            Calendar {{jan1, 1}, {jan2, 2}}},
        {cell("2024-01-01", "a") + tip("b", "2") + cell("2024-01-02", "b") + tip("a", "1"),
            Calendar {{jan1, 1}, {jan2, 2}}},
        // The next cell in the page is a's first one, but the later cell of a holds its date.
        {cell("2024-01-01", "a") + tip("a", "1") + cell("2024-01-02", "b") + tip("b", "2") + cell("2024-01-03", "a"),
            Calendar {{jan3, 1}, {jan2, 2}}},
        {cell("2024-01-01", "a") + cell("2024-01-02", "a") + cell("2024-01-03", "a") + tip("a", "5"),
            Calendar {{jan3, 5}}},
        // Composed and decomposed spellings in both directions, next to each other and apart.
        {cell("2024-01-01", "cafe\xCC\x81") + tip("caf\xC3\xA9", "1") + cell("2024-01-02", "caf\xC3\xA9-2")
                + cell("2024-01-03", "x") + tip("x", "3") + tip("cafe\xCC\x81-2", "2"),
            Calendar {{jan1, 1}, {jan2, 2}, {jan3, 3}}},
        // A cell spelled as the tool-tip is, but followed by a cell of the same id spelled otherwise.
        {cell("2024-01-01", "cafe\xCC\x81") + cell("2024-01-02", "caf\xC3\xA9") + tip("cafe\xCC\x81", "6"),
            Calendar {{jan2, 6}}},
        {tip("cafe\xCC\x81", "6") + cell("2024-01-01", "cafe\xCC\x81") + cell("2024-01-02", "x")
                + cell("2024-01-03", "caf\xC3\xA9") + tip("x", "1"),
            Calendar {{jan3, 6}, {jan2, 1}}},
        // Bytes that are not UTF-8 read as U+FFFD, so these two ids are one.
        {cell("2024-01-01", "\xFF") + tip("\xFE", "4"), Calendar {{jan1, 4}}},
        {cell("2024-01-01", "\xFF") + tip("\xEF\xBF\xBD", "4"), Calendar {{jan1, 4}}},
    };
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(parsed(page), expected) << page;

    // Many cells, their tool-tips in reverse order.
    std::string cells;
    std::string tips;
    Calendar expected;
    for (int i = 0; i < 3000; ++i) {
        const auto d = day("2020-01-01").adding(i);
        cells += cell(d.description(), "d" + std::to_string(i));
        tips = tip("d" + std::to_string(i), std::to_string(i)) + tips;
        expected[d] = i;
    }
    EXPECT_EQ(parsed(cells + tips), expected);
}

// The hand-written character classes against the regular-expression engine itself, for every code point.
TEST(ProfileCalendarParser, CharacterClassesAgreeWithTheRegexEngine)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> boundary(new icu::RegexMatcher(u"^<td\\b", 0, status));
    std::unique_ptr<icu::RegexMatcher> space(new icu::RegexMatcher(u"^\\sid=\"", 0, status));
    ASSERT_TRUE(U_SUCCESS(status));
    int mismatches = 0;
    // Planes 0 to 3 hold every assigned character but the tags and variation selectors of plane 14.
    for (UChar32 c = 0; c <= 0xE0FFF && mismatches < 10; ++c) {
        if (c == 0x40000)
            c = 0xE0000;
        // ">" closes the tag at once; surrogates are no characters.
        if (c == '>' || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        icu::UnicodeString ch(c);
        std::string utf8;
        ch.toUTF8String(utf8);

        icu::UnicodeString cellText = icu::UnicodeString(u"<td") + ch;
        boundary->reset(cellText);
        const bool regexCell = boundary->find();
        const auto cellPage = "<td" + utf8 + " data-date=\"2024-01-01\" id=\"a\">" + tip("a", "1");
        const bool ours = parsed(cellPage).has_value();
        if (regexCell != ours) {
            ADD_FAILURE() << "\\b after <td differs at U+" << std::hex << c;
            ++mismatches;
        }

        icu::UnicodeString spaceText = ch + icu::UnicodeString(u"id=\"");
        space->reset(spaceText);
        const bool regexSpace = space->find();
        const bool oursSpace = parsed("<td data-date=\"2024-01-01\"" + utf8 + "id=\"a\">" + tip("a", "1")).has_value();
        if (regexSpace != oursSpace) {
            ADD_FAILURE() << "\\s differs at U+" << std::hex << c;
            ++mismatches;
        }
    }
}

TEST(ProfileCalendarParser, ReadsARealShapedPagePrettyAndMinified)
{
    for (const bool minified : {false, true}) {
        const auto page = vesk::testing::profilePage(day("2023-05-07"), 371, minified);
        EXPECT_EQ(parsed(page.html), page.counts) << (minified ? "minified" : "pretty");
    }
    // Three tool-tips per day: some counts above a thousand, written with a comma, are among them.
    const auto page = vesk::testing::profilePage(day("2023-05-07"), 371, false);
    EXPECT_NE(page.html.find("contributions on"), std::string::npos);
    EXPECT_NE(page.html.find(" contribution on "), std::string::npos);
    EXPECT_NE(page.html.find("No contributions on "), std::string::npos);
}

TEST(ProfileCalendarParser, HostilePagesEndQuickly)
{
    // Many "<td" without any ">": no cell at all.
    EXPECT_EQ(parsed(vesk::testing::openCellsPage(2'000'000)), std::nullopt);
    EXPECT_EQ(parsed(std::string(1'000'000, '<')), std::nullopt);
    // A 100,000-character tool-tip text is read like any other.
    const auto longTip = vesk::testing::longTooltipPage(100'000);
    EXPECT_EQ(parsed(longTip), (Calendar {{day("2024-01-01"), 7}}));
    // One huge tag full of white space and attribute names without values.
    std::string tag = "<td";
    while (tag.size() < 1'000'000)
        tag += " data-date= id=";
    EXPECT_EQ(parsed(tag + " data-date=\"2024-01-01\" id=\"a\">" + tip("a", "1")), (Calendar {{day("2024-01-01"), 1}}));
    // Tool-tips without a closing ">".
    EXPECT_EQ(parsed(cell("2024-01-01", "a") + std::string(500'000, ' ') + "<tool-tip for=\"a\""), std::nullopt);
    // Bytes that are not UTF-8 are read as replacement characters.
    EXPECT_EQ(parsed(cell("2024-01-01", "a")
                  + "\xFF\xFE<tool-tip\xC3 for=\"a\">\xF0\x9F"
                    "1"),
        std::nullopt);
}
