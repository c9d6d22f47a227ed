/*
 * Checks how a zone identifier, an instant and a locale become a TimeZoneChoice, how choices are
 * sorted and searched, and which identifiers are offered. Two fixed instants decide whether
 * daylight saving applies, so the day of the run does not matter. Single choices are made through
 * choice(), lists through TimeZoneChoice::all, and lists are compared by identifier through idsOf.
 * The expected names and offsets rest on the ICU and tzdata of the machine, so an update of either
 * can change a result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/TimeZoneChoice.h"

using namespace vesk;

namespace {

// Both results are dereferenced unchecked, so the texts must stay valid ISO 8601. Mid-January and
// mid-July lie far from the clock changes: Paris is at GMT+1 in the first and GMT+2 in the second.
const Instant winter = *parseISO8601("2025-01-15T12:00:00Z");
const Instant summer = *parseISO8601("2025-07-15T12:00:00Z");

// A failed make is reported with its identifier but does not end the test: the caller goes on with
// a default choice instead of dereferencing an empty result.
TimeZoneChoice choice(std::string_view id, Instant at = winter, std::string_view locale = "en_US")
{
    auto made = TimeZoneChoice::make(id, at, locale);
    EXPECT_TRUE(made) << id;
    return made.value_or(TimeZoneChoice {});
}

// Keeps the order of the choices, so comparing the result checks the sorting as well as the
// content.
std::vector<std::string> idsOf(const std::vector<TimeZoneChoice>& choices)
{
    std::vector<std::string> ids;
    for (const auto& c : choices)
        ids.push_back(c.id);
    return ids;
}

} // namespace

TEST(TimeZoneChoice, MadeFromTheIdentifierAndTheZoneAtTheDate)
{
    const auto paris = choice("Europe/Paris");
    EXPECT_EQ(paris.id, "Europe/Paris");
    EXPECT_EQ(paris.city, "Paris");
    EXPECT_EQ(paris.region, "Europe");
    EXPECT_EQ(paris.offset, "GMT+1");
    EXPECT_EQ(paris.offsetSeconds, 3600);
    EXPECT_EQ(paris.name, "Central European Time");
    EXPECT_EQ(paris.summary(), "Paris \u00B7 GMT+1");

    // Equality takes in what the date changes: the July choice differs from the January one, while
    // a second choice from the same inputs is equal.
    const auto parisSummer = choice("Europe/Paris", summer);
    EXPECT_EQ(parisSummer.offset, "GMT+2");
    EXPECT_EQ(parisSummer.offsetSeconds, 7200);
    EXPECT_NE(parisSummer, paris);
    EXPECT_EQ(choice("Europe/Paris"), paris);

    // The last part of the identifier becomes the city, with underscores as spaces; the parts
    // before it are joined by a middle dot into the region.
    const auto buenosAires = choice("America/Argentina/Buenos_Aires");
    EXPECT_EQ(buenosAires.city, "Buenos Aires");
    EXPECT_EQ(buenosAires.region, "America \u00B7 Argentina");

    // Without a slash the whole identifier is the city and the region stays empty. A zero offset
    // is written without a number.
    const auto utc = choice("UTC");
    EXPECT_EQ(utc.city, "UTC");
    EXPECT_EQ(utc.region, "");
    EXPECT_EQ(utc.offset, "GMT");
    EXPECT_EQ(utc.summary(), "UTC \u00B7 GMT");
    EXPECT_EQ(utc.name, "Coordinated Universal Time");

    // Minutes appear only when they are not zero, and a negative offset is written with U+2212,
    // not the ASCII hyphen. St John's is 3 h 30 min behind: -(3 * 3600 + 30 * 60) = -12600.
    EXPECT_EQ(choice("Asia/Kolkata").offset, "GMT+5:30");
    EXPECT_EQ(choice("Asia/Kathmandu").offset, "GMT+5:45");
    EXPECT_EQ(choice("America/St_Johns").offset, "GMT\u22123:30");
    EXPECT_EQ(choice("America/St_Johns").offsetSeconds, -12600);
    // Offsets come from the system tzdata, not ICU's older rules: Almaty moved to +5 in 2024.
    EXPECT_EQ(choice("Asia/Almaty").offset, "GMT+5");

    // An unknown, empty or unfinished identifier gives no choice, and neither does a known one in
    // the wrong case.
    for (const char* unknown : {"Mars/Olympus_Mons", "", "Europe/", "europe/paris"})
        EXPECT_FALSE(TimeZoneChoice::make(unknown, winter, "en_US")) << unknown;
}

TEST(TimeZoneChoice, NamesAreLocalizedAndFoundForCurrentIdentifiers)
{
    // Underscore and hyphen in the locale give the same name. A hex escape swallows every hex
    // digit after it; the "i" after \xA4 is not one, so the escape ends there.
    EXPECT_EQ(choice("Europe/Paris", winter, "de_DE").name, "Mitteleurop\xC3\xA4ische Zeit");
    EXPECT_EQ(choice("Europe/Paris", winter, "de-DE").name, "Mitteleurop\xC3\xA4ische Zeit");
    EXPECT_NE(choice("Europe/Paris", winter, "de_DE"), choice("Europe/Paris", winter, "en_US"));
    // Names that ICU files under an older identifier.
    EXPECT_EQ(choice("Asia/Kolkata").name, "India Standard Time");
    EXPECT_EQ(choice("Europe/Kyiv").name, "Eastern European Time");
    // A fixed offset has no name (ICU would only write the offset).
    EXPECT_EQ(choice("Etc/GMT+5").name, std::nullopt);
    // The Etc names count the other way round: Etc/GMT+5 lies five hours behind UTC, so the label
    // carries a minus.
    EXPECT_EQ(choice("Etc/GMT+5").offset, "GMT\u22125");
}

TEST(TimeZoneChoice, OffsetLabels)
{
    // Seconds are cut off towards zero, while the sign comes from the uncut value: 45 gives
    // "GMT+0", -59 gives a minus and 0, and -1172 (19 min 32 s) gives 0:19. Only exactly 0 gives
    // the bare "GMT". 3661 is 1 h 1 min 1 s, and its minutes are padded to two digits.
    const std::vector<std::pair<int, const char*>> cases {
        {0, "GMT"},
        {-18000, "GMT\u22125"},
        {19800, "GMT+5:30"},
        {45, "GMT+0"},
        {-1172, "GMT\u22120:19"},
        {7200, "GMT+2"},
        {20700, "GMT+5:45"},
        {-12600, "GMT\u22123:30"},
        {50400, "GMT+14"},
        {-59, "GMT\u22120"},
        {3661, "GMT+1:01"},
    };
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(TimeZoneChoice::offsetLabel(seconds), label) << seconds;
}

TEST(TimeZoneChoice, AllSortsByOffsetThenCityAndDropsUnknownIdentifiers)
{
    const std::vector<std::string> ids {"Europe/Paris", "Asia/Tokyo", "Mars/Olympus_Mons", "Europe/Berlin",
        "America/New_York", "UTC", "Europe/Amsterdam", "Asia/Kolkata"};
    const auto all = TimeZoneChoice::all(winter, "en_US", ids);
    // In January New York is at -5, UTC at 0, the three European cities at +1 in order of city,
    // Kolkata at +5:30 and Tokyo at +9. The Mars identifier is left out without failing the rest.
    EXPECT_EQ(idsOf(all),
        (std::vector<std::string> {"America/New_York", "UTC", "Europe/Amsterdam", "Europe/Berlin", "Europe/Paris",
            "Asia/Kolkata", "Asia/Tokyo"}));
    EXPECT_EQ(all[2], choice("Europe/Amsterdam"));

    // Equal offset and city keep the order given.
    const std::vector<std::string> twins {"America/Buenos_Aires", "America/Argentina/Buenos_Aires"};
    // Both identifiers have the city Buenos Aires and the same offset. Running them in both orders
    // shows that the sort is stable and does not fall back on the identifier.
    EXPECT_EQ(idsOf(TimeZoneChoice::all(winter, "en_US", twins)), twins);
    const std::vector<std::string> reversed {twins.rbegin(), twins.rend()};
    EXPECT_EQ(idsOf(TimeZoneChoice::all(winter, "en_US", reversed)), reversed);
}

TEST(TimeZoneChoice, SearchNormalisesBothSides)
{
    const auto all = TimeZoneChoice::all(winter, "en_US",
        {"Europe/Paris", "Europe/Zurich", "America/New_York", "America/Sao_Paulo", "Asia/Kolkata", "Australia/Sydney",
            "Europe/London", "UTC"});
    // Sorts the hits by identifier, so the expectations below need not follow the offset order of
    // the list.
    const auto found = [&](std::string_view query) {
        std::vector<std::string> ids;
        for (const auto& c : all)
            if (c.matches(query))
                ids.push_back(c.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    using Ids = std::vector<std::string>;
    // A query without any words filters nothing out.
    EXPECT_EQ(found("").size(), all.size());
    EXPECT_EQ(found("   ").size(), all.size());
    // Every word has to be found, in any order: "paris asia" fails because Asia is not in the
    // Paris choice.
    EXPECT_EQ(found("paris europe"), Ids {"Europe/Paris"});
    EXPECT_EQ(found("europe  PARIS"), Ids {"Europe/Paris"});
    EXPECT_EQ(found("paris asia"), Ids {});
    EXPECT_EQ(found("Z\xC3\x9CRICH"), Ids {"Europe/Zurich"});
    // The ASCII hyphen and U+2212 are equal in a search, and so are underscore and space.
    for (const char* query : {"gmt-5", "utc-5", "GMT\u22125", "new york", "new_york", "America/New"})
        EXPECT_EQ(found(query), Ids {"America/New_York"}) << query;
    for (const char* query : {"sao paulo", "s\xC3\xA3o paulo", "S\xC3\x83O_PAULO"})
        EXPECT_EQ(found(query), Ids {"America/Sao_Paulo"}) << query;
    // A word may match just the beginning of an offset. Sydney is here because January is its
    // daylight time, at +11.
    EXPECT_EQ(found("+1"), (Ids {"Australia/Sydney", "Europe/Paris", "Europe/Zurich"})); // GMT+1 and GMT+11
    EXPECT_EQ(found("5:30"), Ids {"Asia/Kolkata"});
    EXPECT_EQ(found("india standard"), Ids {"Asia/Kolkata"});
    EXPECT_EQ(found("coordinated"), Ids {"UTC"});
    // "GMT" in any text is searched as "UTC", so every offset label matches it.
    EXPECT_EQ(found("utc").size(), all.size());
    EXPECT_EQ(found("utc+5:30"), Ids {"Asia/Kolkata"});
}

TEST(TimeZoneChoice, SearchFindsTheLocalizedNameOnlyInItsLocale)
{
    const auto english = choice("Europe/Paris", winter, "en_US");
    const auto german = choice("Europe/Paris", winter, "de_DE");
    EXPECT_TRUE(english.matches("central european"));
    EXPECT_FALSE(german.matches("central european"));
    EXPECT_TRUE(german.matches("mitteleuropaische"));
    EXPECT_FALSE(english.matches("mitteleuropaische"));
}

TEST(TimeZoneChoice, OfferedIdentifiersComeFromTheZonesByCountry)
{
    // Mixes current names with older ones for the same zones, a fixed offset and names outside the
    // geographic areas. America/New_York comes last, so the sorted results cannot simply be the
    // input order.
    const std::vector<std::string> known {"Asia/Calcutta", "Asia/Kolkata", "Etc/GMT+5", "Europe/Kiev", "Europe/Kyiv",
        "Europe/Paris", "US/Eastern", "EST5EDT", "UTC", "localtime", "America/New_York"};
    // Lines starting with # are comments. The fields are separated by tabs, the identifier is the
    // third, and a remark may follow it.
    const std::string zoneTab = "# tzdb timezone descriptions\n"
                                "#\n"
                                "FR\t+4852+00220\tEurope/Paris\n"
                                "IN\t+2232+08822\tAsia/Kolkata\n"
                                "UA\t+5026+03031\tEurope/Kyiv\tmost of Ukraine\n"
                                "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
                                "XX\t+0000+00000\tNowhere/Gone\n";
    // An identifier must be both in the table and among the known ones: Asia/Calcutta has no row,
    // and Nowhere/Gone is not known. UTC is offered although no row names it.
    EXPECT_EQ(TimeZoneChoice::offeredIdentifiers(zoneTab, known),
        (std::vector<std::string> {"America/New_York", "Asia/Kolkata", "Europe/Kyiv", "Europe/Paris", "UTC"}));
    // Without a country list: the geographic areas only (old names among them cannot be told apart).
    EXPECT_EQ(TimeZoneChoice::offeredIdentifiers("", known),
        (std::vector<std::string> {
            "America/New_York", "Asia/Calcutta", "Asia/Kolkata", "Europe/Kiev", "Europe/Kyiv", "Europe/Paris", "UTC"}));
}

TEST(TimeZoneChoice, TheSystemListOffersCurrentNames)
{
    // Without arguments the list comes from the machine, so this test needs a time zone database
    // installed there.
    const auto offered = TimeZoneChoice::offeredIdentifiers();
    const auto has
        = [&](std::string_view id) { return std::find(offered.begin(), offered.end(), id) != offered.end(); };
    EXPECT_TRUE(has("Europe/Paris"));
    EXPECT_TRUE(has("UTC"));
    EXPECT_FALSE(has("Etc/GMT+5"));
    EXPECT_FALSE(has("US/Eastern"));
    const auto all = TimeZoneChoice::all(winter, "en_US");
    // Equal sizes mean that no offered identifier was dropped as unknown when the choices were
    // made.
    EXPECT_EQ(all.size(), offered.size());
    // Compares offsets only; neighbours with the same offset pass in any order.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
        [](const TimeZoneChoice& a, const TimeZoneChoice& b) { return a.offsetSeconds < b.offsetSeconds; }));
}
