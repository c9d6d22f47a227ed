/*
 * Checks the two texts each display option has: the title for people and the exact lower-case text
 * for storage. titles() collects the former in the order of allCases, so reordering an enum fails
 * here.
 */
#include <gtest/gtest.h>

#include "model/AppearanceMode.h"
#include "model/ChartStyle.h"
#include "model/Density.h"
#include "text/Json.h"

using namespace vesk;

template <typename E>
std::vector<std::string> titles()
{
    std::vector<std::string> out;
    for (E value : allCases<E>())
        out.push_back(title(value));
    return out;
}

TEST(DisplayOptions, CasesAndTitlesInOrder)
{
    EXPECT_EQ(titles<ChartStyle>(), (std::vector<std::string> {"Grid", "Columns", "Line"}));
    EXPECT_EQ(titles<AppearanceMode>(), (std::vector<std::string> {"System", "Light", "Dark"}));
    EXPECT_EQ(titles<Density>(), (std::vector<std::string> {"Comfortable", "Compact"}));
    EXPECT_EQ(enumText(Density::compact), "compact");
}

TEST(DisplayOptions, OnlyTheExactTextNamesACase)
{
    EXPECT_EQ(enumFromText<ChartStyle>("columns"), ChartStyle::columns);
    EXPECT_FALSE(enumFromText<ChartStyle>("Grid"));
    EXPECT_FALSE(enumFromText<AppearanceMode>("dark "));
    EXPECT_EQ(json::decode<AppearanceMode>(Json("dark")), AppearanceMode::dark);
    // "Grid" is a title, not a stored text. enumFromText answers with an empty optional, while
    // json::decode throws.
    EXPECT_THROW(json::decode<ChartStyle>(Json("Grid")), DecodingError);
    EXPECT_EQ(json::encode(ChartStyle::line), Json("line"));
}
