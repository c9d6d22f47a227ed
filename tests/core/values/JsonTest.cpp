/*
 * Checks the JSON helpers through a small record that reads and writes itself with them. Text goes
 * through parse, then decode, which builds the record, and both steps report bad input as a
 * DecodingError whose kind the tests compare. The other direction goes from toJson to dumped text.
 * The last tests leave the record aside and look at plain numbers and at the nesting limit of the
 * parser.
 */
#include <gtest/gtest.h>

#include "model/ChartStyle.h"
#include "text/Json.h"

using namespace vesk;

namespace {

// A small record written the way every persisted record is.
struct Sample {
    std::int64_t count = 7;
    std::optional<std::string> label;
    ChartStyle style = ChartStyle::grid;

    static Sample fromJson(const Json& j)
    {
        json::requireObject(j);
        Sample s;
        // The member's own value is passed as the fallback, so a default is written once, in its
        // initializer.
        s.count = json::valueOr<std::int64_t>(j, "count", s.count);
        s.label = json::optional<std::string>(j, "label");
        s.style = json::valueOr(j, "style", s.style);
        return s;
    }
    Json toJson() const
    {
        Json j = Json::object();
        json::put(j, "count", count);
        json::putOptional(j, "label", label);
        json::put(j, "style", style);
        return j;
    }
};

DecodingError::Kind failure(std::string_view text)
{
    // The parse sits inside the try as well, so text cut off halfway reports its kind the same way
    // as a wrongly typed field.
    try {
        json::decode<Sample>(json::parse(text));
    } catch (const DecodingError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "decoded: " << text;
    // No case expects this kind, so a record that decodes by mistake also fails the caller's
    // comparison.
    return DecodingError::Kind::valueNotFound;
}

} // namespace

TEST(Json, MissingOrNullKeysTakeDefaults)
{
    for (const char* text : {"{}", R"({"count":null,"label":null,"style":null})", R"({"unknown":[1,2]})"}) {
        const auto s = json::decode<Sample>(json::parse(text));
        EXPECT_EQ(s.count, 7) << text;
        EXPECT_FALSE(s.label) << text;
        EXPECT_EQ(s.style, ChartStyle::grid) << text;
    }
}

TEST(Json, WrongTypesAndUnknownCasesFailTheRecord)
{
    using K = DecodingError::Kind;
    struct Case {
        const char* text;
        K kind;
    };
    // The two oversized numbers differ in kind: 1e20 is written as a floating-point number, while
    // 18446744073709551615 is an integer, 2^64 - 1, above the int64 maximum.
    for (const auto& c : {Case {R"({"count":true})", K::typeMismatch}, Case {R"({"count":3.5})", K::typeMismatch},
             Case {R"({"count":1e20})", K::typeMismatch}, Case {R"({"count":"3"})", K::typeMismatch},
             Case {R"({"count":18446744073709551615})", K::dataCorrupted}, Case {R"({"label":5})", K::typeMismatch},
             Case {R"({"style":"Grid"})", K::dataCorrupted}, Case {R"([])", K::typeMismatch},
             Case {R"({"count":)", K::dataCorrupted}})
        EXPECT_EQ(failure(c.text), c.kind) << c.text;
    // The lowest int64 value is still in range and must not be lost on the way.
    EXPECT_EQ(json::decode<Sample>(json::parse(R"({"count":-9223372036854775808})")).count, INT64_MIN);
}

TEST(Json, EncodingLeavesAbsentOptionalsOut)
{
    Sample s;
    EXPECT_EQ(s.toJson().dump(), R"({"count":7,"style":"grid"})");
    s.label = "a/b";
    EXPECT_EQ(json::dumpEscapingSlashes(s.toJson()), R"({"count":7,"label":"a\/b","style":"grid"})");
    EXPECT_EQ(json::decode<Sample>(s.toJson()).label, "a/b");
}

TEST(Json, NumbersMustBeFinite)
{
    EXPECT_THROW(json::encode(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_DOUBLE_EQ(json::decode<double>(Json(2)), 2.0);
    EXPECT_THROW(json::decode<double>(Json("2")), DecodingError);
    // 2^40 fits the stored int64 but not a 32-bit int, so decoding must refuse it instead of
    // truncating.
    EXPECT_THROW(json::decode<int>(Json(std::int64_t {1} << 40)), DecodingError);
}

TEST(Json, DeepNestingIsRefusedWithoutRecursion)
{
    const std::string deep(100000, '[');
    // The limit lies somewhere between the 100 levels accepted below and the 100000 refused here.
    EXPECT_THROW(json::parse(deep), DecodingError);
    EXPECT_NO_THROW(json::parse(std::string(100, '[') + std::string(100, ']')));
    // Brackets inside strings do not count.
    EXPECT_NO_THROW(json::parse("\"" + std::string(1000, '[') + "\""));
}
