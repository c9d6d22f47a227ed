/*
 * Checks the rules for a daily goal: which metric and target are valid, how its repositories are
 * named, how typed text becomes a target, and its JSON form. Typed text passes through
 * targetDigits(), which picks the digits to keep, and typedTarget(), which gives the number.
 */
#include <gtest/gtest.h>

#include "settings/Goal.h"

using namespace vesk;

TEST(Goal, Validity)
{
    EXPECT_TRUE((Goal {Metric::prsMerged, 3}.isValid()));
    EXPECT_FALSE((Goal {Metric::prsOpened, 0}.isValid()));
    // A positive target is not enough: the contributions metric cannot carry a goal.
    EXPECT_FALSE((Goal {Metric::contributions, 5}.isValid()));
    // Validity allows more than the three digits that typing can produce.
    EXPECT_TRUE((Goal {Metric::prsOpened, 5000}.isValid()));
}

TEST(Goal, ScopeLabel)
{
    // An empty selection means every readable repository; a single one is named, several are only
    // counted.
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
    // Only ASCII digits count, and the first three are kept before the value is read: "0999"
    // becomes "099" and then 99. Zero is raised to 1, while no digits at all gives no target. Some
    // literals are split because a hex escape would otherwise swallow the digit after it.
    for (const auto& c : {Case {"12", "12", 12}, Case {"1a2b3c4", "123", 123}, Case {"1234", "123", 123},
             Case {"-5", "5", 5}, Case {"\xEF\xBC\x91\xEF\xBC\x92", "", std::nullopt}, // full-width 12
             Case {"\xD9\xA3", "", std::nullopt}, // Arabic-Indic 3
             Case {"", "", std::nullopt}, Case {"abc", "", std::nullopt}, Case {"0", "0", 1}, Case {"000", "000", 1},
             Case {"42", "42", 42}, Case {"0999", "099", 99}, Case {"\r\n7", "7", 7},
             // A digit with a mark after it is one character that is not ASCII.
             Case {"1\xEF\xB8\x8F\xE2\x83\xA3"
                   "7",
                 "7", 7}, // keycap 1, then 7
             Case {"3\xEF\xB8\x8F", "", std::nullopt}, // 3 with a variation selector
             Case {"4\xCC\x81"
                   "5",
                 "5", 5}, // 4 with a combining acute accent, then 5
             Case {"1\xE2\x80\x8D"
                   "2",
                 "2", 2}, // 1 joined to nothing, then 2
             Case {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
                   "9",
                 "9", 9}, // a flag, then 9
             Case {"\xFF"
                   "8",
                 "8", 8}}) { // a stray byte does not reach the digit after it
        EXPECT_EQ(Goal::targetDigits(c.typed), c.digits) << c.typed;
        EXPECT_EQ(Goal::typedTarget(c.typed), c.target) << c.typed;
    }
}

TEST(Goal, Json)
{
    const Goal goal {Metric::prsOpened, 4};
    EXPECT_EQ(goal.toJson().dump(), R"({"metric":"prsOpened","target":4})");
    EXPECT_EQ(json::decode<Goal>(goal.toJson()), goal);
    // Both keys are required, the metric's case matters, and a fractional target is refused rather
    // than rounded.
    for (const char* bad : {R"({"metric":"prsOpened"})", R"({"target":4})", R"({"metric":"PRsOpened","target":4})",
             R"({"metric":"prsOpened","target":4.5})"})
        EXPECT_THROW(json::decode<Goal>(json::parse(bad)), DecodingError) << bad;
}
