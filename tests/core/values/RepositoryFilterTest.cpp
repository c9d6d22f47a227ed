#include <gtest/gtest.h>

#include "model/RepositoryFilter.h"

using namespace vesk;

namespace {

using Names = std::vector<std::string>;

std::vector<PullRequestRecord> records(const Names& repositories)
{
    std::vector<PullRequestRecord> result;
    for (std::size_t i = 0; i < repositories.size(); ++i) {
        PullRequestRecord record;
        record.id = "PR_" + std::to_string(i);
        record.number = static_cast<std::int64_t>(i) + 1;
        record.repository = repositories[i];
        result.push_back(record);
    }
    return result;
}

std::vector<RepositoryChoice> choicesOf(const Names& names)
{
    std::vector<RepositoryChoice> result;
    for (const auto& name : names)
        result.push_back({name, 1});
    return result;
}

} // namespace

TEST(RepositoryFilter, ChoicesGroupByLowerCasedNameKeepingTheFirstSpelling)
{
    const auto choices = RepositoryFilter::choices(records({"Octo/App", "octo/app", "OCTO/APP", "octo/lib"}), {});
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], (RepositoryChoice {"Octo/App", 3}));
    EXPECT_EQ(choices[0].id(), "octo/app");
    EXPECT_EQ(choices[1], (RepositoryChoice {"octo/lib", 1}));
}

TEST(RepositoryFilter, SelectedRepositoriesWithoutRecordsAreListedWithZero)
{
    const auto choices
        = RepositoryFilter::choices(records({"octo/app"}), {"OCTO/APP", "Octo/Gone", "octo/gone", "a/z"});
    EXPECT_EQ(choices, (std::vector<RepositoryChoice> {{"octo/app", 1}, {"a/z", 0}, {"Octo/Gone", 0}}));
    EXPECT_TRUE(RepositoryFilter::choices({}, {}).empty());
}

TEST(RepositoryFilter, ChoicesSortByCountThenLowerCasedNameWhateverTheRecordOrder)
{
    Names repositories;
    for (int i = 0; i < 5; ++i)
        repositories.insert(repositories.end(), {"zeta/b", "Alpha/b", "mid/c"});
    repositories.push_back("mid/c");
    // "Alpha" sorts before "zeta" although "Z" < "a" in bytes: the lower-cased names are compared.
    const std::vector<RepositoryChoice> expected {{"mid/c", 6}, {"Alpha/b", 5}, {"zeta/b", 5}};
    EXPECT_EQ(RepositoryFilter::choices(records(repositories), {}), expected);
    std::reverse(repositories.begin(), repositories.end());
    EXPECT_EQ(RepositoryFilter::choices(records(repositories), {}), expected);

    // Plain text order over composed text: a decomposed "é" sorts like the composed one, after "z".
    const auto accented = RepositoryFilter::choices(records({"o/e\xCC\x81", "o/z", "o/\xC3\xA9t"}), {});
    EXPECT_EQ(accented, (std::vector<RepositoryChoice> {{"o/z", 1}, {"o/e\xCC\x81", 1}, {"o/\xC3\xA9t", 1}}));
}

TEST(RepositoryFilter, InclusionIgnoresLetterCase)
{
    EXPECT_TRUE(RepositoryFilter::isIncluded("any/thing", {}));
    EXPECT_TRUE(RepositoryFilter::isIncluded("Octo/App", {"octo/app"}));
    EXPECT_TRUE(RepositoryFilter::isIncluded("\xC3\x84rger/X", {"\xC3\xA4rger/x"})); // Ärger
    EXPECT_FALSE(RepositoryFilter::isIncluded("octo/lib", {"octo/app"}));
}

TEST(RepositoryFilter, LastIncludedRepository)
{
    const auto ab = choicesOf({"A", "B"});
    EXPECT_TRUE(RepositoryFilter::isLastIncluded("a", {"A"}, ab));
    EXPECT_FALSE(RepositoryFilter::isLastIncluded("B", {"A"}, ab));
    EXPECT_FALSE(RepositoryFilter::isLastIncluded("A", {}, ab));
    EXPECT_TRUE(RepositoryFilter::isLastIncluded("A", {}, choicesOf({"A"})));
    EXPECT_FALSE(RepositoryFilter::isLastIncluded("A", {}, {}));
    // One repository written twice is still the only one left.
    EXPECT_TRUE(RepositoryFilter::isLastIncluded("A", {"A", "a"}, ab));
}

TEST(RepositoryFilter, Toggling)
{
    const auto ab = choicesOf({"A", "B"});
    struct Case {
        const char* name;
        Names selection;
        std::vector<RepositoryChoice> choices;
        Names expected;
    };
    const std::vector<Case> cases {
        {"A", {}, ab, {"B"}}, // the empty selection made explicit, then A removed
        {"A", {"B"}, ab, {}}, // everything selected folds back to all
        {"A", {"A"}, ab, {"A"}}, // the last included stays
        {"a", {"A"}, ab, {"A"}}, // ... whatever its letter case
        {"A", {}, choicesOf({"A"}), {}}, // the only choice stays
        {"C", {"A"}, ab, {"A", "C"}}, // a name without choice is appended as written
        {"b", {"A", "B", "x"}, ab, {"A", "x"}}, // removing ignores case and keeps the order
        {"A", {"A", "a"}, ab, {"A", "a"}}, // one repository written twice cannot be unticked either
        {"A", {}, {}, {}}, // no choices at all
        {"A", {"a", "B", "x"}, ab, {"B", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepositoryFilter::toggling(c.name, c.selection, c.choices), c.expected)
            << c.name << " in " << c.selection.size() << " entries";
}
