#include <gtest/gtest.h>

#include "model/TimeZoneChoice.h"

using namespace vesk;

namespace {

const Instant winter = *parseISO8601("2025-01-15T12:00:00Z");

} // namespace

// The picker keeps each choice's key from when the list opened and normalises only the query per keystroke:
// that must find exactly what matches() finds, for every kind of query matching normalises.
TEST(TimeZoneSearchKey, KeysMadeOnceFindWhatMatchesFinds)
{
    const auto all = TimeZoneChoice::all(winter, "de_DE",
        {"Europe/Paris", "Europe/Zurich", "America/New_York", "America/Sao_Paulo", "Asia/Kolkata", "Australia/Sydney",
            "America/Argentina/Buenos_Aires", "UTC"});
    std::vector<std::string> keys;
    for (const auto& choice : all)
        keys.push_back(choice.searchKey());
    for (const char* query :
        {"", "  ", "paris europe", "Z\xC3\x9CRICH", "gmt-5", "GMT\u22125", "new_york", "America/New",
            "s\xC3\xA3o paulo", "+1", "5:30", "utc", "argentina buenos", "mitteleuropaische", "paris asia"}) {
        const auto words = TimeZoneChoice::searchWords(query);
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(words.empty() || TimeZoneChoice::keyMatches(keys[i], words), all[i].matches(query))
                << query << " / " << all[i].id;
    }
    // The key is already what a query is normalised to: lower case, no diacritics, "GMT" as "utc".
    const auto zurich = TimeZoneChoice::make("Europe/Zurich", winter, "en_US");
    ASSERT_TRUE(zurich);
    EXPECT_NE(zurich->searchKey().find("europe zurich"), std::string::npos);
    EXPECT_NE(zurich->searchKey().find("utc+1"), std::string::npos);
}
