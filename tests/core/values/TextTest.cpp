/*
 * Checks the text helpers on UTF-8 input: case, trimming, accents, repair of bad bytes, cutting by
 * length, number formatting and splitting into visible characters. Non-ASCII text is written as
 * byte escapes, so the exact bytes going in and coming out can be seen. Several literals are split
 * in two because a hex escape would otherwise take in a following digit or a letter from a to f.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "text/NumberText.h"
#include "text/Text.h"

using namespace vesk::text;

TEST(Text, LowercasedIsFullUnicode)
{
    EXPECT_EQ(lowercased("OctoCat"), "octocat");
    EXPECT_EQ(lowercased("\xC3\x84RGER"), "\xC3\xA4rger"); // ÄRGER
    // The result is longer than the input, three bytes from two, so lower-casing cannot be done in
    // place.
    EXPECT_EQ(lowercased("\xC4\xB0"), "i\xCC\x87"); // İ becomes i + combining dot
    EXPECT_EQ(lowercased("\xCE\xA3\xCE\x91\xCE\xA3"), "\xCF\x83\xCE\xB1\xCF\x82"); // ΣΑΣ with final sigma
}

TEST(Text, CaseInsensitiveComparison)
{
    EXPECT_TRUE(equalsIgnoringCase("Octo/Repo", "octo/REPO"));
    EXPECT_FALSE(equalsIgnoringCase("octo", "octo "));
    EXPECT_EQ(compareIgnoringCase("alpha", "ALPHA"), 0);
    // By bytes "B" sorts before "a", so this order holds only when letter case is ignored.
    EXPECT_LT(compareIgnoringCase("alpha", "Beta"), 0);
    EXPECT_GT(compareIgnoringCase("Gamma", "beta"), 0);
}

TEST(Text, TrimmingWhitespace)
{
    EXPECT_EQ(trimmingWhitespace("  octo \n\t"), "octo");
    EXPECT_EQ(trimmingWhitespace("\xC2\xA0octo cat\xE2\x80\x83"), "octo cat"); // no-break and em spaces
    EXPECT_EQ(trimmingWhitespace(" \r\n "), "");
    EXPECT_EQ(trimmingWhitespace("x"), "x");
}

TEST(Text, TrimmingSpacesAndTabsKeepsLineBreaks)
{
    EXPECT_EQ(trimmingSpacesAndTabs(" \tocto cat\t "), "octo cat");
    EXPECT_EQ(trimmingSpacesAndTabs("\xC2\xA0octo\xE3\x80\x80"), "octo"); // no-break and ideographic spaces
    // A line break ends the trimming, so blanks on its inner side stay too, as the space in "octo
    // \n" below shows.
    EXPECT_EQ(trimmingSpacesAndTabs("octo\n"), "octo\n");
    EXPECT_EQ(trimmingSpacesAndTabs("\r\nocto \n"), "\r\nocto \n");
    EXPECT_EQ(trimmingSpacesAndTabs(" \t "), "");
}

TEST(Text, FoldingDiacriticsAndCapitalising)
{
    EXPECT_EQ(foldingDiacritics("Z\xC3\xBCrich S\xC3\xA3o Paulo"), "Zurich Sao Paulo");
    // Composing keeps the accent and only joins the two code points into one, while folding above
    // removes it.
    EXPECT_EQ(canonicallyComposed("Zu\xCC\x88rich"), "Z\xC3\xBCrich"); // u + combining diaeresis becomes ü
    EXPECT_EQ(capitalized("grid"), "Grid");
    EXPECT_EQ(capitalized("new york"), "New York");
}

TEST(Text, Utf8Validity)
{
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("caf\xC3"));
    EXPECT_FALSE(isValidUtf8("\xFF"));

    // Each byte outside a well-formed character becomes one U+FFFD; good characters around it stay.
    const std::string r = "\xEF\xBF\xBD";
    // Replacement goes byte by byte, not once per broken sequence: the three bytes of an encoded
    // surrogate give three marks. The text with a zero byte needs its length given, or it would
    // end after "a".
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xFF", r},
        {"a\xFF\xFE"
         "b",
            "a" + r + r + "b"},
        {"caf\xC3", "caf" + r}, // a character cut off at the end
        {"\xE2\x82"
         "A",
            r + r + "A"}, // cut off in the middle
        {"\xED\xA0\x80", r + r + r}, // an encoded surrogate
        {"\xC0\xAF", r + r}, // an overlong "/"
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [bytes, valid] : cases) {
        EXPECT_EQ(validUtf8(bytes), valid) << bytes;
        EXPECT_TRUE(isValidUtf8(validUtf8(bytes)));
    }
}

TEST(Text, LeadingBytesNeverCutACharacter)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC"; // a, é (2 bytes), € (3 bytes)
    // Characters end at bytes 1, 3 and 6, and the cut falls back to the nearest end within the
    // limit. Five bytes would split the euro sign, so three are kept.
    const std::pair<std::size_t, std::string> cases[]
        = {{0, ""}, {1, "a"}, {2, "a"}, {3, "a\xC3\xA9"}, {5, "a\xC3\xA9"}, {6, text}, {100, text}};
    for (const auto& [maxBytes, start] : cases)
        EXPECT_EQ(leadingBytes(text, maxBytes), start) << maxBytes;
}

TEST(Text, DecimalsWithOneFractionDigitAndTheLocalesGrouping)
{
    EXPECT_EQ(formatDecimal(3.44, 1, "en_US"), "3.4");
    EXPECT_EQ(formatDecimal(3, 1, "en_US"), "3.0");
    EXPECT_EQ(formatDecimal(1234.56, 1, "en_US"), "1,234.6");
    EXPECT_EQ(formatDecimal(1234.56, 1, "de_DE"), "1.234,6");
    // Values that are not finite give an empty text instead of a word or symbol for them.
    EXPECT_EQ(formatDecimal(std::numeric_limits<double>::quiet_NaN(), 1, "en_US"), "");
    EXPECT_EQ(formatDecimal(std::numeric_limits<double>::infinity(), 1, "en_US"), "");
}

TEST(Text, CharactersAreGraphemeClusters)
{
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(characters(""), Pieces {});
    // A carriage return and the line feed after it form one character.
    EXPECT_EQ(characters("a\r\nb"), (Pieces {"a", "\r\n", "b"}));
    // The digit, a variation selector and the enclosing keycap mark form one piece of seven bytes,
    // and the plain 2 after it starts a new one.
    EXPECT_EQ(characters("1\xEF\xB8\x8F\xE2\x83\xA3"
                         "2"),
        (Pieces {"1\xEF\xB8\x8F\xE2\x83\xA3", "2"})); // keycap 1, 2
    EXPECT_EQ(characters("e\xCC\x81\xCC\xA3x"), (Pieces {"e\xCC\x81\xCC\xA3", "x"})); // e with two marks
    // Neither stray byte joins the digit next to it, and the last one is kept although the bytes
    // it announces never come.
    EXPECT_EQ(characters("\xFF"
                         "7\xE2"),
        (Pieces {"\xFF", "7", "\xE2"})); // stray bytes stand alone
}
