/*
 * Tests the snapshot value, its JSON text, the shared file that carries it and the completion
 * notice built from its quota. sample() and reachedQuota() supply fixed inputs, which most tests
 * copy and change in one respect before comparing. Tests that touch the disk first create a
 * SharedFolder, because SharedSnapshot finds its file through XDG_DATA_HOME; that object has to
 * outlive the last read or write. The QuotaCompletion tests need no such setup, since the day and
 * the keys already used are passed in.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include <cmath>
#include <fstream>

#include "snapshot/QuotaCompletion.h"
#include "snapshot/SharedSnapshot.h"
#include "support/HeldFile.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace vesk;
using vesk::testing::at;
using vesk::testing::day;

namespace {

// Leaves todayCount, quota, lastSuccessfulSync, writerBuild, theme and appearance unset. The first
// JSON test depends on that, so setting one of them here breaks it.
DashboardSnapshot sample()
{
    DashboardSnapshot s;
    s.generatedAt = at("2024-03-05T12:00:00Z");
    s.login = "octo";
    s.tier = SnapshotTier::token;
    s.metric = Metric::prsMerged;
    s.rangeDays = 2;
    s.averageWindow = 7;
    s.sourceLabel = "GitHub GraphQL API";
    s.scopeLabel = "all readable repositories";
    // The second day has no count, which is not the same as a count of zero; DerivedValues checks
    // that the two compare unequal.
    s.points = {{day("2024-03-04"), 0, 1.5, false}, {day("2024-03-05"), std::nullopt, std::nullopt, true}};
    DashboardSnapshot::Widget large;
    // Only the large size gets a widget, so looking up the small one comes back empty.
    large.size = WidgetSize::large;
    large.chartStyle = ChartStyle::line;
    large.points = s.points;
    s.widgets = {large};
    s.notices = {"Some notice"};
    return s;
}

// Fits a goal of 3 merged PRs: isReached and coverageComplete are both true because due() needs
// both, and the quota test switches them off one at a time. The evidence URL also serves the slash
// escaping check.
DashboardSnapshot::Quota reachedQuota()
{
    DashboardSnapshot::Quota q;
    q.headline = "Daily vesk quota: 3 / 3 authored PRs merged";
    q.count = 3;
    q.target = 3;
    q.unit = "authored PRs merged";
    q.scopeLabel = "all readable repositories";
    q.isReached = true;
    q.coverageComplete = true;
    q.evidence = {{"PR_1", 7, "Fix", "octo/repo", "https://github.com/octo/repo/pull/7", false}};
    return q;
}

// Points XDG_DATA_HOME at a fresh folder for one test.
class SharedFolder {
public:
    // The path is spelt out rather than asked of the code under test, so a changed location shows
    // up as a failure.
    std::filesystem::path file() const { return dir_.path() / "Veskograph" / "shared" / "snapshot.json"; }

private:
    // Has to be declared before dataHome_, whose initialiser reads dir_.path(). Members are
    // destroyed in reverse, so the variable's guard also ends before the folder does.
    vesk::testing::TempDir dir_;
    vesk::testing::ScopedEnv dataHome_ {"XDG_DATA_HOME", dir_.path().c_str()};
};

} // namespace

TEST(DashboardSnapshot, JsonLeavesAbsentOptionalsOutAndRoundTrips)
{
    const auto s = sample();
    const auto text = SharedSnapshot::encode(s);
    // Absent values are dropped together with their key. The "null" entry also covers the second
    // point, whose count and average are both missing.
    for (const char* key : {"\"todayCount\":", "\"quota\":", "\"lastSuccessfulSync\":", "\"writerBuild\":",
             "\"theme\":", "\"appearance\":", "null"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    // rfind with position 0 can only match at the very start, so this is a prefix test. It fixes
    // the alphabetical key order and the lack of whitespace, on which comparing files byte by byte
    // relies.
    EXPECT_EQ(
        text.rfind("{\"averageWindow\":7,\"chartStyle\":\"grid\",\"generatedAt\":\"2024-03-05T12:00:00Z\"", 0), 0u);
    EXPECT_NE(text.find(R"({"average":1.5,"count":0,"day":"2024-03-04","isIncomplete":false})"), std::string::npos);
    EXPECT_EQ(SharedSnapshot::decode(text), s);

    auto full = s;
    full.todayCount = 4;
    full.quota = reachedQuota();
    full.lastSuccessfulSync = at("2024-03-05T11:00:00Z");
    full.writerBuild = BuildStamp {"1.0", "3", "abc"};
    full.theme = ColorTheme::standard();
    full.appearance = AppearanceMode::dark;
    const auto fullText = SharedSnapshot::encode(full);
    // Once set, "appearance" takes first place, as it sorts before "averageWindow".
    EXPECT_EQ(fullText.rfind("{\"appearance\":\"dark\"", 0), 0u);
    // The encoder writes each slash of the URL as \/ and decoding has to undo it. The raw string
    // shows the backslashes as they stand in the text.
    EXPECT_NE(fullText.find(R"(https:\/\/github.com\/octo\/repo\/pull\/7)"), std::string::npos);
    EXPECT_EQ(SharedSnapshot::decode(fullText), full);
}

TEST(DashboardSnapshot, DecodingTolerance)
{
    auto j = sample().toJson();
    // Both helpers dump the document and decode the text, so they take the same route as a stored
    // file. Documents are passed by value, leaving the caller's copy alone.
    auto accept = [](Json doc) { return SharedSnapshot::decode(doc.dump()); };
    auto refuse = [](Json doc) { EXPECT_THROW(SharedSnapshot::decode(doc.dump()), DecodingError) << doc.dump(); };

    // A null optional counts as absent, and unknown keys are ignored both at the top level and
    // inside a point.
    auto nullQuota = j;
    nullQuota["quota"] = nullptr;
    nullQuota["extra"] = 1;
    nullQuota["points"][0]["extra"] = true;
    EXPECT_EQ(accept(nullQuota), sample());

    for (const char* key : {"notices", "login", "generatedAt", "widgets"}) {
        auto missing = j;
        missing.erase(key);
        refuse(missing);
    }
    // Null is accepted for quota, which is optional, but not for the required list of points.
    auto nullPoints = j;
    nullPoints["points"] = nullptr;
    refuse(nullPoints);
    // Enum text is matched with its case: "token" is a tier, "Token" is not.
    auto badTier = j;
    badTier["tier"] = "Token";
    refuse(badTier);
    // Instants need whole seconds and the zone: a fraction, a missing Z and a bare date are each
    // refused.
    for (const char* date : {"2024-03-05T12:00:00.5Z", "2024-03-05T12:00:00", "2024-03-05"}) {
        auto badDate = j;
        badDate["generatedAt"] = date;
        refuse(badDate);
    }
    // Well formed but impossible: there is no month 13.
    auto badDay = j;
    badDay["points"][0]["day"] = "2024-13-01";
    refuse(badDay);
}

TEST(DashboardSnapshot, DerivedValues)
{
    const auto& placeholder = DashboardSnapshot::placeholder();
    // Both calls must give the same object, so keeping a reference to it is fine.
    EXPECT_EQ(&placeholder, &DashboardSnapshot::placeholder());
    EXPECT_EQ(placeholder.notices, std::vector<std::string> {"Open Veskograph and enter a GitHub username."});
    EXPECT_EQ(placeholder.sourceLabel, "Not configured");
    for (auto size : allCases<WidgetSize>())
        EXPECT_FALSE(placeholder.widget(size));

    const auto s = sample();
    EXPECT_EQ(s.unit(), "authored PRs merged");
    ASSERT_TRUE(s.widget(WidgetSize::large));
    EXPECT_FALSE(s.widget(WidgetSize::small));

    DashboardSnapshot::Widget w;
    struct Case {
        WidgetSize size;
        ChartStyle style;
        std::size_t points;
        const char* label;
    };
    // The point count matters only for the large line and columns cases, where 90 points give
    // "Last 90 days". The small, medium and grid rows carry counts that do not match their labels,
    // which shows the label is fixed there.
    for (const auto& c : {Case {WidgetSize::small, ChartStyle::line, 3, "Today"},
             Case {WidgetSize::medium, ChartStyle::grid, 0, "Last 7 days"},
             Case {WidgetSize::large, ChartStyle::grid, 3, "Last 5 weeks"},
             Case {WidgetSize::large, ChartStyle::line, 0, "Last 0 days"},
             Case {WidgetSize::large, ChartStyle::columns, 90, "Last 90 days"}}) {
        w.size = c.size;
        w.chartStyle = c.style;
        w.points.assign(c.points, {day("2024-01-01"), 1, std::nullopt, false});
        EXPECT_EQ(w.windowLabel(), c.label);
    }

    // Equality does include generatedAt, even though write() treats two snapshots that differ only
    // in it as the same.
    auto later = s;
    later.generatedAt += Seconds {1};
    EXPECT_NE(later, s);
    auto zero = s;
    zero.points[1].count = 0;
    EXPECT_NE(zero, s);
}

TEST(SharedSnapshot, WritesOnlyWhenTheBytesChange)
{
    SharedFolder folder;
    EXPECT_FALSE(SharedSnapshot::read());
    auto s = sample();
    EXPECT_EQ(SharedSnapshot::write(s), SharedSnapshot::WriteResult::written);
    const auto file = folder.file();
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    // Neither replaced (writes go through a rename) nor written over in place.
    const vesk::testing::HeldFile first(file);
    ASSERT_TRUE(first.isHeld());
    const auto stamp = std::filesystem::last_write_time(file);

    // An hour passes and nothing else changes. The file must stay untouched, so the time of
    // generation cannot be part of the stored bytes.
    s.generatedAt += Seconds {3600};
    EXPECT_EQ(SharedSnapshot::write(s), SharedSnapshot::WriteResult::unchanged);
    EXPECT_TRUE(first.isStillAt(file));
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp);

    const auto read = SharedSnapshot::read();
    ASSERT_TRUE(read);
    // Without a last sync the stored generatedAt is the epoch, not the time that sample() sets.
    EXPECT_EQ(read->generatedAt, instantFromUnixSeconds(0));

    // A different build stamp changes the bytes, so a new file takes the place of the held one.
    s.writerBuild = BuildStamp {"1.0", "2", "x"};
    EXPECT_EQ(SharedSnapshot::write(s), SharedSnapshot::WriteResult::written);
    EXPECT_FALSE(first.isStillAt(file));
}

TEST(SharedSnapshot, GeneratedAtFollowsTheLastSyncInWholeSeconds)
{
    SharedFolder folder;
    auto s = sample();
    // The fraction is cut off, not rounded: 1709636400.75 is stored as 1709636400, where rounding
    // would give 1709636401.
    s.lastSuccessfulSync = instantFromUnixSeconds(1709636400.75);
    SharedSnapshot::write(s);
    const auto read = SharedSnapshot::read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->generatedAt, instantFromUnixSeconds(1709636400));
    EXPECT_EQ(read->lastSuccessfulSync, instantFromUnixSeconds(1709636400));
}

TEST(SharedSnapshot, ForeignFilesReadAsNothingAndAreReplaced)
{
    SharedFolder folder;
    // Nothing has been written yet, so the folder has to be made by hand before the stream can
    // open a file in it.
    std::filesystem::create_directories(folder.file().parent_path());
    auto withoutNotices = sample().toJson();
    withoutNotices.erase("notices");
    // An empty file, text that is not JSON, JSON without a required key, and 300000 unclosed
    // brackets. Each must read as nothing instead of throwing, however deep the nesting.
    for (const std::string& content :
        {std::string(), std::string("not json"), withoutNotices.dump(), std::string(300000, '[')}) {
        std::ofstream(folder.file(), std::ios::binary | std::ios::trunc) << content;
        EXPECT_FALSE(SharedSnapshot::read());
    }
    // The brackets from the last round are still in the file here, so unreadable content must not
    // stop a write.
    EXPECT_EQ(SharedSnapshot::write(sample()), SharedSnapshot::WriteResult::written);
    EXPECT_TRUE(SharedSnapshot::read());

    SharedSnapshot::remove();
    EXPECT_FALSE(SharedSnapshot::read());
    EXPECT_NO_THROW(SharedSnapshot::remove());
}

TEST(SharedSnapshot, AFolderThatCannotBeMadeIsAnErrorNotUnchanged)
{
    SharedFolder folder;
    // The data folder is a plain file, so the shared folder cannot be created under it.
    vesk::testing::TempDir other;
    const auto blocker = other.path() / "file";
    std::ofstream(blocker) << "x";
    // Overrides the value set by folder for the rest of this test.
    const vesk::testing::ScopedEnv blocked("XDG_DATA_HOME", blocker.c_str());
    // Only the write reports the blocked folder. Reading and removing treat it as if there were
    // simply no file.
    EXPECT_THROW(SharedSnapshot::write(sample()), std::filesystem::filesystem_error);
    EXPECT_FALSE(SharedSnapshot::read());
    EXPECT_NO_THROW(SharedSnapshot::remove());
}

TEST(SharedSnapshot, AStrayByteIsWrittenAsAReplacementAndAnUnencodableSnapshotIsAnEncodingError)
{
    SharedFolder folder;
    auto s = sample();
    // The byte FF cannot occur in UTF-8. It is stored as U+FFFD, the three bytes EF BF BD, so this
    // snapshot does not come back equal to what was written.
    s.notices = {"last read: '\xff'"};
    ASSERT_EQ(SharedSnapshot::write(s), SharedSnapshot::WriteResult::written);
    const auto read = SharedSnapshot::read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notices, std::vector<std::string> {"last read: '\xEF\xBF\xBD'"});

    // A number JSON cannot hold: no folder is at fault, and the file stays as it was.
    const vesk::testing::HeldFile before(folder.file());
    ASSERT_TRUE(before.isHeld());
    const auto stamp = std::filesystem::last_write_time(folder.file());
    auto unencodable = sample();
    // JSON has no NaN. Encoding must fail before the file is touched, which is why its identity,
    // time and content are compared afterwards.
    unencodable.points.push_back({day("2024-03-06"), 1, std::nan(""), false});
    EXPECT_THROW(SharedSnapshot::write(unencodable), SharedSnapshot::EncodingError);
    EXPECT_TRUE(before.isStillAt(folder.file()));
    EXPECT_EQ(std::filesystem::last_write_time(folder.file()), stamp);
    EXPECT_EQ(SharedSnapshot::read(), read);
}

TEST(QuotaCompletion, DueOncePerKey)
{
    const Goal goal {Metric::prsMerged, 3};
    const auto today = day("2024-03-05");
    const auto quota = reachedQuota();
    // Everything matches except the flag, and that alone holds the completion back. The next four
    // checks each spoil one other condition.
    EXPECT_FALSE(QuotaCompletion::due(quota, goal, {}, today, false, {}));
    EXPECT_FALSE(QuotaCompletion::due(std::nullopt, goal, {}, today, true, {}));
    EXPECT_FALSE(QuotaCompletion::due(quota, std::nullopt, {}, today, true, {}));
    auto notReached = quota;
    notReached.isReached = false;
    EXPECT_FALSE(QuotaCompletion::due(notReached, goal, {}, today, true, {}));
    auto incomplete = quota;
    incomplete.coverageComplete = false;
    EXPECT_FALSE(QuotaCompletion::due(incomplete, goal, {}, today, true, {}));

    const auto completion = QuotaCompletion::due(quota, goal, {}, today, true, {});
    ASSERT_TRUE(completion);
    // The key joins day, metric, target and selection with bars; an empty selection leaves the
    // last bar at the end.
    EXPECT_EQ(completion->key, "2024-03-05|prsMerged|3|");
    EXPECT_EQ(completion->title, "Daily vesk quota reached");
    EXPECT_EQ(completion->body, "3 / 3 authored PRs merged today, all readable repositories.");
    // Passing the key back in is what prevents a repeat, so the caller has to remember it.
    EXPECT_FALSE(QuotaCompletion::due(quota, goal, {}, today, true, {completion->key}));
}

TEST(QuotaCompletion, KeysSortTheSelectionAndNameTheDay)
{
    const Goal goal {Metric::prsMerged, 3};
    const auto today = day("2024-03-05");
    // Sorting goes by byte value, so the capital O comes before the small b. Either order of
    // selection gives the same key, and names keep their case.
    EXPECT_EQ(QuotaCompletion::makeKey(goal, {"octo/b", "Octo/a"}, today), "2024-03-05|prsMerged|3|Octo/a,octo/b");
    EXPECT_EQ(QuotaCompletion::makeKey(goal, {"Octo/a", "octo/b"}, today), "2024-03-05|prsMerged|3|Octo/a,octo/b");
    // Repeated names are kept, so b/x appears twice.
    EXPECT_EQ(QuotaCompletion::makeKey(goal, {"b/x", "a/y", "b/x"}, today), "2024-03-05|prsMerged|3|a/y,b/x,b/x");
    EXPECT_TRUE(QuotaCompletion::isFrom(today, "2024-03-05|prsMerged|3|"));
    EXPECT_FALSE(QuotaCompletion::isFrom(today, "2024-03-04|prsMerged|3|"));
    // The day alone is not a key; the bar after it is required.
    EXPECT_FALSE(QuotaCompletion::isFrom(today, "2024-03-05"));
}
