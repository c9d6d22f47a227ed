#include <gtest/gtest.h>

#include "settings/Goal.h"

using namespace vesk;

TEST(Goal, Validity)
{
    EXPECT_TRUE((Goal {Metric::prsMerged, 3}.isValid()));
    EXPECT_FALSE((Goal {Metric::prsOpened, 0}.isValid()));
    EXPECT_FALSE((Goal {Metric::contributions, 5}.isValid()));
    EXPECT_TRUE((Goal {Metric::prsOpened, 5000}.isValid()));
}

TEST(Goal, ScopeLabel)
{
    EXPECT_EQ(Goal::scopeLabel({}), "all readable repositories");
    EXPECT_EQ(Goal::scopeLabel({"Octo/Repo"}), "Octo/Repo");
    EXPECT_EQ(Goal::scopeLabel({"a/b", "c/d", "e/f"}), "3 repositories");
}

TEST(Goal, TypedTargets)
{
    struct Case {
        const char* typed;
        const char* digits;
        std::optional<std::int64_t> target;
    };
    for (const auto& c : {Case {"12", "12", 12}, Case {"1a2b3c4", "123", 123}, Case {"1234", "123", 123},
             Case {"-5", "5", 5}, Case {"\xEF\xBC\x91\xEF\xBC\x92", "", std::nullopt}, // full-width 12
             Case {"\xD9\xA3", "", std::nullopt}, // Arabic-Indic 3
             Case {"", "", std::nullopt}, Case {"abc", "", std::nullopt}, Case {"0", "0", 1}, Case {"000", "000", 1},
             Case {"42", "42", 42}, Case {"0999", "099", 99}, Case {"\r\n7", "7", 7}}) {
        EXPECT_EQ(Goal::targetDigits(c.typed), c.digits) << c.typed;
        EXPECT_EQ(Goal::typedTarget(c.typed), c.target) << c.typed;
    }
}

TEST(Goal, Json)
{
    const Goal goal {Metric::prsOpened, 4};
    EXPECT_EQ(goal.toJson().dump(), R"({"metric":"prsOpened","target":4})");
    EXPECT_EQ(json::decode<Goal>(goal.toJson()), goal);
    for (const char* bad : {R"({"metric":"prsOpened"})", R"({"target":4})", R"({"metric":"PRsOpened","target":4})",
             R"({"metric":"prsOpened","target":4.5})"})
        EXPECT_THROW(json::decode<Goal>(json::parse(bad)), DecodingError) << bad;
}
