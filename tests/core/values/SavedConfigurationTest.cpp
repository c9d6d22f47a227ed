/*
 * Checks named configurations, which keep a copy of some dashboard settings and can put them back.
 * Applying one returns new settings with those fields and the configuration's id, and leaves the
 * rest as it was. The settings later look up their current configuration by that id in their own
 * list and compare the fields to tell whether they were edited. The last test covers the stored
 * JSON form, its defaults and the input it refuses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "settings/DashboardSettings.h"
#include "theme/ThemePreset.h"

using namespace vesk;

namespace vesk {
// GoogleTest finds this overload through the namespace of its argument, so it has to live in vesk.
// Failed comparisons then print JSON.
void PrintTo(const SavedConfiguration& configuration, std::ostream* os)
{
    *os << configuration.toJson().dump();
}
} // namespace vesk

namespace {

// The metric, range, window and goal differ from the defaults, so a field that is not copied shows
// up. The login is set too, although a configuration does not carry it.
DashboardSettings dashboard()
{
    DashboardSettings s;
    s.login = "octocat";
    s.metric = Metric::prsMerged;
    s.repositories = {"Octo/Repo", "octo/b"};
    s.chartStyle = ChartStyle::columns;
    s.rangeDays = 30;
    s.averageWindow = 0;
    // The second preset is used, and at() throws if there are fewer than two.
    s.theme = ThemePreset::all().at(1).theme();
    s.goal = Goal {Metric::prsMerged, 3};
    return s;
}

// Settings holding `configuration`, applied.
DashboardSettings withApplied(const SavedConfiguration& configuration, DashboardSettings onto = DashboardSettings())
{
    // The configuration has to be in the list before it is applied, because applying sets only the
    // id and the lookup needs an entry with that id.
    onto.savedConfigurations.push_back(configuration);
    return configuration.applied(onto);
}

} // namespace

TEST(SavedConfiguration, CopiesAndAppliesTheDashboardFields)
{
    const auto source = dashboard();
    const SavedConfiguration work("id-1", "Work", source);
    EXPECT_EQ(work.id(), "id-1");
    EXPECT_EQ(work.name, "Work");
    EXPECT_EQ(work.metric, Metric::prsMerged);
    EXPECT_EQ(work.repositories, source.repositories);
    EXPECT_EQ(work.chartStyle, ChartStyle::columns);
    EXPECT_EQ(work.rangeDays, 30);
    EXPECT_EQ(work.averageWindow, 0);
    EXPECT_EQ(work.theme, source.theme);
    EXPECT_EQ(work.goal, source.goal);

    // These fields lie outside a configuration, except the old id, which applying must replace.
    DashboardSettings other;
    other.login = "someone";
    other.timeZoneID = "Asia/Tokyo";
    other.density = Density::compact;
    other.widgets.small.metric = Metric::prsOpened;
    other.configurationID = "old";
    const auto applied = work.applied(other);

    // Starting from a full copy of the target means that any further field changed by applying
    // breaks the equality.
    auto expected = other;
    expected.metric = source.metric;
    expected.repositories = source.repositories;
    expected.chartStyle = source.chartStyle;
    expected.rangeDays = source.rangeDays;
    expected.averageWindow = source.averageWindow;
    expected.theme = source.theme;
    expected.goal = source.goal;
    expected.configurationID = "id-1";
    EXPECT_EQ(applied, expected);

    // A configuration without a goal takes the goal away.
    const SavedConfiguration noGoal("id-2", "Off", DashboardSettings());
    // The source has a goal of 3 merged pull requests, so an absent goal must be written over it
    // and not skipped.
    EXPECT_FALSE(noGoal.applied(source).goal);
}

TEST(SavedConfiguration, EditedTracksTheDashboardFieldsOnly)
{
    const SavedConfiguration work("id-1", "Work", dashboard());
    auto s = withApplied(work);
    ASSERT_EQ(s.configuration(), work);
    EXPECT_FALSE(s.configurationIsEdited());

    // The edited state comes from comparing values, not from remembering a change, so going back
    // to 30 clears it.
    s.rangeDays = 90;
    EXPECT_TRUE(s.configurationIsEdited());
    s.rangeDays = 30;
    EXPECT_FALSE(s.configurationIsEdited());

    // A widget's own chart style, the saved themes and the palette set aside belong to the
    // settings, not to the configuration.
    const std::function<void(DashboardSettings&)> notEdits[] = {
        [](DashboardSettings& d) { d.timeZoneID = "Asia/Tokyo"; },
        [](DashboardSettings& d) { d.login = "other"; },
        [](DashboardSettings& d) { d.widgets.large.chartStyle = ChartStyle::line; },
        [](DashboardSettings& d) { d.appearance = AppearanceMode::dark; },
        [](DashboardSettings& d) { d.density = Density::compact; },
        [](DashboardSettings& d) {
            d.savedThemes.push_back({"t", "T", ColorTheme::standard()});
        },
        [](DashboardSettings& d) {
            d.setAsidePalette = SetAsidePalette {ColorTheme::standard().light, false};
        },
    };
    for (std::size_t i = 0; i < std::size(notEdits); ++i) {
        auto changed = s;
        notEdits[i](changed);
        EXPECT_FALSE(changed.configurationIsEdited()) << "change " << i;
    }

    // Repositories are compared as an exact list here, so a new order or another letter case is an
    // edit even when the same repositories are meant.
    const std::function<void(DashboardSettings&)> edits[] = {
        [](DashboardSettings& d) { d.metric = Metric::prsOpened; },
        [](DashboardSettings& d) {
            d.repositories = {"octo/b", "Octo/Repo"};
        }, // order
        [](DashboardSettings& d) {
            d.repositories = {"octo/repo", "octo/b"};
        }, // letter case
        [](DashboardSettings& d) { d.repositories.clear(); },
        [](DashboardSettings& d) { d.chartStyle = ChartStyle::grid; },
        [](DashboardSettings& d) { d.averageWindow = 7; },
        [](DashboardSettings& d) { d.theme.meter = MeterColoring::gradient; },
        [](DashboardSettings& d) { d.goal.reset(); },
        [](DashboardSettings& d) { d.goal->target = 4; },
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        // Every change works on a fresh copy, so a result never depends on the changes before it.
        auto changed = s;
        edits[i](changed);
        EXPECT_TRUE(changed.configurationIsEdited()) << "change " << i;
        EXPECT_FALSE(work.matches(changed)) << "change " << i;
    }
}

TEST(SavedConfiguration, FindingTheCurrentOne)
{
    DashboardSettings s;
    const SavedConfiguration first("same", "First", dashboard());
    const SavedConfiguration second("same", "Second", DashboardSettings());
    // Both entries have the same id, and the lookup must settle on the first.
    s.savedConfigurations = {first, second};
    EXPECT_FALSE(s.configuration());
    EXPECT_FALSE(s.configurationIsEdited());

    // An id without an entry gives no configuration, and with nothing to compare against the
    // settings do not count as edited.
    s.configurationID = "missing";
    EXPECT_FALSE(s.configuration());
    EXPECT_FALSE(s.configurationIsEdited());

    s.configurationID = "SAME"; // ids match exactly
    EXPECT_FALSE(s.configuration());

    s.configurationID = "same";
    ASSERT_TRUE(s.configuration());
    EXPECT_EQ(s.configuration()->name, "First");
    EXPECT_TRUE(s.configurationIsEdited()); // the defaults differ from the first one
}

TEST(SavedConfiguration, Json)
{
    const SavedConfiguration defaults("x", "X", DashboardSettings());
    // Only id and name are given; the other fields must come out as in default settings, and
    // explicit nulls below must act the same.
    EXPECT_EQ(json::decode<SavedConfiguration>(json::parse(R"({"id":"x","name":"X"})")), defaults);
    const auto nulls = json::parse(R"({"id":"x","name":"X","metric":null,"repositories":null,"chartStyle":null,
        "rangeDays":null,"averageWindow":null,"theme":null,"goal":null,"other":1})");
    EXPECT_EQ(json::decode<SavedConfiguration>(nulls), defaults);
    EXPECT_EQ(defaults.metric, Metric::contributions);
    EXPECT_EQ(defaults.rangeDays, 90);
    EXPECT_EQ(defaults.averageWindow, 7);
    EXPECT_EQ(defaults.theme, ColorTheme::standard());

    const auto j = defaults.toJson();
    EXPECT_FALSE(j.contains("goal"));
    // The eight keys are id, name, metric, repositories, chartStyle, rangeDays, averageWindow and
    // theme; an absent goal is left out, not written as null.
    EXPECT_EQ(j.size(), 8u);

    SavedConfiguration odd("id", "Odd", dashboard());
    odd.rangeDays = -5; // nothing is validated
    odd.repositories = {"not a repository", ""};
    const auto encoded = odd.toJson();
    EXPECT_EQ(encoded["goal"].dump(), R"({"metric":"prsMerged","target":3})");
    EXPECT_EQ(encoded["rangeDays"], -5);
    // Going through dumped text, not just the JSON value, shows that the stored form is enough to
    // rebuild an equal configuration.
    EXPECT_EQ(json::decode<SavedConfiguration>(json::parse(encoded.dump())), odd);
    EXPECT_EQ(odd.applied(DashboardSettings()).rangeDays, -5);

    // Id and name are required and may not be null. The other keys may be absent, but a value of
    // the wrong type, an unknown case or a goal without a metric fails the whole configuration.
    for (const char* bad : {R"({"id":"x"})", R"({"name":"X"})", R"({"id":null,"name":"X"})", R"({"id":"x","name":1})",
             R"({"id":"x","name":"X","metric":"all"})", R"({"id":"x","name":"X","chartStyle":"Grid"})",
             R"({"id":"x","name":"X","repositories":[1]})", R"({"id":"x","name":"X","averageWindow":7.5})",
             R"({"id":"x","name":"X","theme":[]})", R"({"id":"x","name":"X","goal":{"target":3}})", R"([])"})
        EXPECT_THROW(json::decode<SavedConfiguration>(json::parse(bad)), DecodingError) << bad;
}
