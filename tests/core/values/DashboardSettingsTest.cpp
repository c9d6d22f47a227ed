/*
 * Checks the dashboard settings: their defaults, their JSON form and the limits put on stored
 * numbers when they are used. Decoding starts from the defaults and replaces what the text gives,
 * so missing and null keys are harmless, but one present value that does not decode rejects the
 * whole text. For stored text there is a variant that reports the failure and hands the text back
 * instead of throwing. The default time zone is read from the environment whenever a value is
 * made, so expected values must be built under the same TZ setting as the decoded ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "settings/DashboardSettings.h"
#include "support/ScopedEnv.h"
#include "theme/ThemePreset.h"

using namespace vesk;

namespace vesk {
// GoogleTest finds this by argument-dependent lookup, so it must be in the namespace of the
// settings type. Failed comparisons then print the encoded text.
void PrintTo(const DashboardSettings& settings, std::ostream* os)
{
    *os << settings.encoded();
}
} // namespace vesk

namespace {

DashboardSettings decoded(const char* text)
{
    return DashboardSettings::decode(text);
}

// Settings with every field away from its default.
DashboardSettings everythingSet()
{
    // New fields belong here too: the round-trip test can only notice a lost field if its value
    // differs from the default. The quotes in the login make the encoder escape text.
    DashboardSettings s;
    s.login = "octo/cat \"quoted\"";
    s.metric = Metric::prsMerged;
    s.chartStyle = ChartStyle::line;
    s.rangeDays = 45;
    s.averageWindow = 0;
    s.timeZoneID = "Asia/Tokyo";
    s.repositories = {"Octo/Repo", "octo/other"};
    s.goal = Goal {Metric::prsOpened, 4};
    s.widgets.large.windowDays = 30;
    s.widgets.small.headline = WidgetHeadline::today;
    s.theme = ThemePreset::all().at(3).theme();
    s.appearance = AppearanceMode::dark;
    s.density = Density::compact;
    s.savedThemes = {SavedTheme {"t1", "Mine", ThemePreset::all().at(1).theme()}};
    s.setAsidePalette = SetAsidePalette {ThemePreset::all().at(2).theme().light, true};
    // The saved configuration is made from s as it stands here, before s has any saved
    // configurations or a selected one. Moving this line changes what is captured.
    s.savedConfigurations = {SavedConfiguration("c1", "Work", s)};
    s.configurationID = "c1";
    return s;
}

} // namespace

TEST(DashboardSettings, Defaults)
{
    const DashboardSettings s;
    EXPECT_EQ(s.login, "");
    EXPECT_EQ(s.metric, Metric::contributions);
    EXPECT_EQ(s.chartStyle, ChartStyle::grid);
    EXPECT_EQ(s.rangeDays, 90);
    EXPECT_EQ(s.averageWindow, 7);
    // The default zone is the one current when the value is made, not a fixed name, so this holds
    // on any machine.
    EXPECT_EQ(s.timeZoneID, TimeZone::current().identifier());
    EXPECT_TRUE(s.repositories.empty());
    EXPECT_FALSE(s.goal);
    EXPECT_EQ(s.widgets, WidgetSettings {});
    EXPECT_EQ(s.theme, ColorTheme::standard());
    EXPECT_EQ(s.appearance, AppearanceMode::system);
    EXPECT_EQ(s.density, Density::comfortable);
    EXPECT_TRUE(s.savedThemes.empty());
    EXPECT_FALSE(s.setAsidePalette);
    EXPECT_TRUE(s.savedConfigurations.empty());
    EXPECT_FALSE(s.configurationID);

    // The 395 days of history equal the longest range offered here, 365, plus the longest
    // averaging window, 30.
    EXPECT_EQ(DashboardSettings::ranges, (std::array<std::int64_t, 4> {30, 90, 180, 365}));
    EXPECT_EQ(DashboardSettings::averageWindows, (std::array<std::int64_t, 3> {0, 7, 30}));
    EXPECT_EQ(DashboardSettings::historyDays, 395);
}

TEST(DashboardSettings, TheZoneIsTakenWhenTheValueIsMade)
{
    const vesk::testing::ScopedEnv berlin("TZ", "Europe/Berlin");
    const DashboardSettings inBerlin;
    EXPECT_EQ(inBerlin.timeZoneID, "Europe/Berlin");
    EXPECT_EQ(decoded("{}"), inBerlin);

    // Changing TZ a second time within the process must show in the next value made, so the
    // current zone may not be cached at first use.
    const vesk::testing::ScopedEnv tokyo("TZ", "Asia/Tokyo");
    const DashboardSettings inTokyo;
    EXPECT_EQ(inTokyo.timeZoneID, "Asia/Tokyo");
    EXPECT_NE(inTokyo, inBerlin);
    EXPECT_EQ(inBerlin.timeZoneID, "Europe/Berlin"); // never rewritten
    EXPECT_EQ(decoded("{}").timeZoneID, "Asia/Tokyo"); // a missing zone is the zone at decoding time
}

TEST(DashboardSettings, UnknownZoneIsKeptAndFallsBackToTheCurrentOne)
{
    const vesk::testing::ScopedEnv berlin("TZ", "Europe/Berlin");
    // Only the lookup falls back; the stored name stays and is written out again, so a zone this
    // system does not know is not lost by saving.
    auto s = decoded(R"({"timeZoneID":"Mars/Olympus_Mons"})");
    EXPECT_EQ(s.timeZoneID, "Mars/Olympus_Mons");
    EXPECT_EQ(s.timeZone().identifier(), "Europe/Berlin");
    EXPECT_EQ(json::decode<std::string>(s.toJson()["timeZoneID"]), "Mars/Olympus_Mons");
    s.timeZoneID = "America/Mexico_City";
    EXPECT_EQ(s.timeZone().identifier(), "America/Mexico_City");
}

TEST(DashboardSettings, MissingOrNullKeysTakeTheDefaults)
{
    struct Case {
        const char* json;
        std::function<void(DashboardSettings&)> change; // applied to the defaults to give the expected value
    };
    // Null counts as missing and unknown keys are ignored. Values that decode but are unusual are
    // stored as they are: a negative range, a huge window, or a configuration id that no saved
    // configuration has.
    const Case cases[] = {
        {R"({})", [](DashboardSettings&) {}},
        {R"({"login":null,"metric":null,"chartStyle":null,"rangeDays":null,"averageWindow":null,"timeZoneID":null,
             "repositories":null,"goal":null,"widgets":null,"theme":null,"appearance":null,"density":null,
             "savedThemes":null,"setAsidePalette":null,"savedConfigurations":null,"configurationID":null})",
            [](DashboardSettings&) {}},
        {R"({"login":"octocat","unknown":[1,2,{"x":true}]})", [](DashboardSettings& s) { s.login = "octocat"; }},
        {R"({"rangeDays":45})", [](DashboardSettings& s) { s.rangeDays = 45; }},
        {R"({"rangeDays":-3,"averageWindow":800000})",
            [](DashboardSettings& s) {
                s.rangeDays = -3;
                s.averageWindow = 800000;
            }},
        {R"({"metric":"prsOpened","chartStyle":"columns","appearance":"light","density":"compact"})",
            [](DashboardSettings& s) {
                s.metric = Metric::prsOpened;
                s.chartStyle = ChartStyle::columns;
                s.appearance = AppearanceMode::light;
                s.density = Density::compact;
            }},
        {R"({"repositories":["B/b","a/A"]})",
            [](DashboardSettings& s) {
                s.repositories = {"B/b", "a/A"};
            }},
        {R"({"goal":{"metric":"prsMerged","target":3}})",
            [](DashboardSettings& s) {
                s.goal = Goal {Metric::prsMerged, 3};
            }},
        {R"({"widgets":{"medium":{"chartStyle":"line"}}})",
            [](DashboardSettings& s) { s.widgets.medium.chartStyle = ChartStyle::line; }},
        {R"({"theme":{"mapping":"continuous"}})",
            [](DashboardSettings& s) {
                // A stored theme without "presetID" or "dark" has neither.
                s.theme.presetID.reset();
                s.theme.dark.reset();
                s.theme.mapping = ColorMapping::continuous;
            }},
        {R"({"savedConfigurations":[{"id":"x","name":"X"}],"configurationID":"x"})",
            [](DashboardSettings& s) {
                // A saved configuration with only an id and a name takes the defaults for
                // everything else, just as the settings themselves do.
                s.savedConfigurations = {SavedConfiguration("x", "X", DashboardSettings())};
                s.configurationID = "x";
            }},
        {R"({"configurationID":"names-nothing"})", [](DashboardSettings& s) { s.configurationID = "names-nothing"; }},
    };
    for (const auto& c : cases) {
        // The expected value starts from fresh defaults for each case, so any field the case does
        // not mention is checked to be untouched.
        DashboardSettings expected;
        c.change(expected);
        EXPECT_EQ(decoded(c.json), expected) << c.json;
    }
}

TEST(DashboardSettings, APresentValueThatDoesNotDecodeFailsTheWhole)
{
    // There is no partial result: one bad field, however deeply nested, fails the decoding.
    // Numbers must be whole and fit, so 90.5 and 1e300 are refused, and enum names are matched
    // with exact case. Null is accepted as the value of a settings key but not as an element of
    // the repository list. The last cases are a wrong top-level type, text that is cut off, and no
    // text.
    for (const char* bad : {
             R"({"rangeDays":"90"})",
             R"({"rangeDays":90.5})",
             R"({"rangeDays":1e300})",
             R"({"averageWindow":true})",
             R"({"login":7})",
             R"({"metric":"commits"})",
             R"({"metric":"PRsOpened"})",
             R"({"chartStyle":"bars"})",
             R"({"appearance":"auto"})",
             R"({"density":0})",
             R"({"timeZoneID":["UTC"]})",
             R"({"repositories":"a/b"})",
             R"({"repositories":["a/b",null]})",
             R"({"goal":{"metric":"prsOpened"}})",
             R"({"goal":{"metric":"prsOpened","target":-1.5}})",
             R"({"widgets":{"small":{"windowDays":"30"}}})",
             R"({"theme":{"light":{"gradient":[]}}})",
             R"({"theme":{"mapping":"smooth"}})",
             R"({"savedThemes":[{"id":"t","name":"T"}]})",
             R"({"setAsidePalette":{}})",
             R"({"savedConfigurations":[{"id":"x"}]})",
             R"({"savedConfigurations":[{"id":"x","name":"X","rangeDays":"30"}]})",
             R"({"configurationID":1})",
             R"([])",
             R"("settings")",
             R"({"login":"a")",
             R"()",
         })
        EXPECT_THROW(decoded(bad), DecodingError) << bad;
}

TEST(DashboardSettings, RoundTrips)
{
    const auto full = everythingSet();
    EXPECT_EQ(DashboardSettings::decode(full.encoded()), full);

    const DashboardSettings plain;
    // Unset optional values are left out instead of being written as null, which makes 13 keys
    // here and 16 when all three are set. A new field changes both counts.
    const auto j = plain.toJson();
    for (const char* absent : {"goal", "setAsidePalette", "configurationID"})
        EXPECT_FALSE(j.contains(absent)) << absent;
    EXPECT_EQ(j.size(), 13u);
    EXPECT_EQ(DashboardSettings::decode(plain.encoded()), plain);

    const auto fullJson = full.toJson();
    EXPECT_EQ(fullJson.size(), 16u);
    EXPECT_EQ(fullJson["rangeDays"], 45);
    EXPECT_EQ(fullJson["metric"], "prsMerged");
    EXPECT_EQ(fullJson["appearance"], "dark");
    // Repositories keep their case and order in the settings; folding of case happens in the scope
    // that uses them.
    EXPECT_EQ(fullJson["repositories"].dump(), R"(["Octo/Repo","octo/other"])");
    EXPECT_EQ(fullJson["configurationID"], "c1");
    EXPECT_EQ(fullJson["goal"].dump(), R"({"metric":"prsOpened","target":4})");
}

TEST(DashboardSettings, Equality)
{
    const auto base = everythingSet();
    // Each change touches one thing, including values deep inside nested parts. The id differs
    // from "c1" in case only, and swapping two repositories is enough to make the settings
    // unequal.
    const std::function<void(DashboardSettings&)> changes[] = {
        [](DashboardSettings& s) { s.configurationID.reset(); },
        [](DashboardSettings& s) { s.configurationID = "C1"; },
        [](DashboardSettings& s) { std::swap(s.repositories[0], s.repositories[1]); },
        [](DashboardSettings& s) { s.timeZoneID = "Europe/Berlin"; },
        [](DashboardSettings& s) { s.goal.reset(); },
        [](DashboardSettings& s) { s.goal->target = 5; },
        [](DashboardSettings& s) { s.setAsidePalette->isDark = false; },
        [](DashboardSettings& s) { s.savedConfigurations[0].name = "Home"; },
        [](DashboardSettings& s) { s.widgets.small.windowDays = 30; },
        [](DashboardSettings& s) { s.theme.dark.reset(); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        auto changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
    }
    // Building the same settings again gives an equal value, so the differences above come from
    // the changes alone.
    EXPECT_EQ(everythingSet(), base);
}

TEST(DashboardSettings, EffectiveValuesAreBounded)
{
    struct Case {
        std::int64_t stored;
        std::int64_t range;
        std::int64_t window;
    };
    constexpr auto huge = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    // The same stored number goes into both fields. The range is limited to 0 to 3660 and the
    // window to 0 to 365, so 3660 stays as a range but becomes 365 as a window, and negative
    // numbers become 0.
    for (const auto& c :
        {Case {90, 90, 90}, Case {0, 0, 0}, Case {7, 7, 7}, Case {365, 365, 365}, Case {3660, 3660, 365},
            Case {800000, 3660, 365}, Case {-1, 0, 0}, Case {huge, 3660, 365}, Case {least, 0, 0}}) {
        DashboardSettings s;
        s.rangeDays = c.stored;
        s.averageWindow = c.stored;
        EXPECT_EQ(s.effectiveRangeDays(), c.range) << c.stored;
        EXPECT_EQ(s.effectiveAverageWindow(), c.window) << c.stored;
        EXPECT_EQ(s.rangeDays, c.stored); // the stored value is kept
    }
    // The longest series they allow still lies well after year 1.
    DashboardSettings s = decoded(R"({"rangeDays":9223372036854775807,"averageWindow":9223372036854775807})");
    // 3660 + 365 = 4025 days before 1 January 2026 is late December 2014. The sum is taken from
    // the limited values; adding the two stored ones would overflow.
    const auto first = CalendarDay::parse("2026-01-01")->adding(-(s.effectiveRangeDays() + s.effectiveAverageWindow()));
    EXPECT_EQ(first.year(), 2014);
}

TEST(DashboardSettings, DecodeStoredKeepsTheUndecodableText)
{
    const auto good = everythingSet();
    // On success the error and the raw text are both empty, since the settings carry everything.
    const auto stored = DashboardSettings::decodeStored(good.encoded());
    ASSERT_TRUE(stored.decoded());
    EXPECT_EQ(*stored.settings, good);
    EXPECT_TRUE(stored.error.empty());
    EXPECT_TRUE(stored.raw.empty());

    // The failures are a wrong type beside a readable login, a string cut off midway, deep
    // nesting, a byte that is not valid UTF-8, and no text. Nothing is thrown, and the text comes
    // back byte for byte so the caller can keep it. For the empty text the raw value is empty as
    // well, so decoded() is the test for success, not raw.
    for (const std::string& bad : {std::string(R"({"rangeDays":"90","login":"kept"})"), std::string("{\"login\":\"a"),
             std::string(300, '['), std::string("{\"login\":\"\xFF\"}"), std::string()}) {
        const auto failed = DashboardSettings::decodeStored(bad);
        EXPECT_FALSE(failed.decoded()) << bad;
        EXPECT_FALSE(failed.error.empty()) << bad;
        EXPECT_EQ(failed.raw, bad);
    }
    // The message names the value that was refused, which helps to find it in the stored text.
    EXPECT_NE(DashboardSettings::decodeStored(R"({"metric":"commits"})").error.find("commits"), std::string::npos);
}
