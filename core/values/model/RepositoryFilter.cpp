/*
 * Builds the repository list with its counts and works out the selection after a tick or untick.
 * choices groups records and selected names under lower-cased keys, then sorts the lines. toggling
 * asks isLastIncluded first, edits the list that effectiveList spells out, and returns an empty
 * selection once each choice is covered. Because empty stands for all, an edit must never produce
 * an empty list by removing the last name.
 */
#include "model/RepositoryFilter.h"

#include <algorithm>
#include <unordered_map>

#include "text/Text.h"

namespace vesk::RepositoryFilter {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return text::compareIgnoringCase(a, b) == 0;
}

bool containsName(const std::vector<std::string>& list, std::string_view name)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return sameName(entry, name); });
}

// The selection itself, or every choice's name when the selection is empty (all).
std::vector<std::string> effectiveList(
    const std::vector<std::string>& selection, const std::vector<RepositoryChoice>& choices)
{
    if (!selection.empty())
        return selection;
    std::vector<std::string> names;
    names.reserve(choices.size());
    for (const auto& choice : choices)
        names.push_back(choice.name);
    return names;
}

} // namespace

std::vector<RepositoryChoice> choices(
    const std::vector<PullRequestRecord>& records, const std::vector<std::string>& selected)
{
    struct Line {
        std::string name;
        int count = 0;
    };
    std::unordered_map<std::string, Line> lines;
    for (const auto& record : records) {
        // One lookup both finds and creates the line; `inserted` is true only for the first
        // spelling met, which becomes the displayed name.
        auto [it, inserted] = lines.try_emplace(text::lowercased(record.repository));
        if (inserted)
            it->second.name = record.repository;
        ++it->second.count;
    }
    // Runs after the records so that their spelling wins; a selected name without records gets a
    // line with count 0.
    for (const auto& entry : selected) {
        auto [it, inserted] = lines.try_emplace(text::lowercased(entry));
        if (inserted)
            it->second.name = entry;
    }

    // Holds the composed lower-case key beside the choice, so it is computed once per line and not
    // in each comparison.
    struct Keyed {
        std::string sortKey;
        RepositoryChoice choice;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(lines.size());
    for (auto& [key, line] : lines)
        keyed.push_back({text::canonicallyComposed(key), RepositoryChoice {std::move(line.name), line.count}});
    // Keys are unique, so this order is total and independent of the records' order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.choice.pullRequests != b.choice.pullRequests)
            return a.choice.pullRequests > b.choice.pullRequests;
        return a.sortKey < b.sortKey;
    });

    std::vector<RepositoryChoice> result;
    result.reserve(keyed.size());
    for (auto& k : keyed)
        result.push_back(std::move(k.choice));
    return result;
}

bool isIncluded(std::string_view name, const std::vector<std::string>& selection)
{
    return selection.empty() || containsName(selection, name);
}

bool isLastIncluded(
    std::string_view name, const std::vector<std::string>& selection, const std::vector<RepositoryChoice>& choices)
{
    // A selection holding one repository twice (in different letter case) still has only that one left.
    const auto effective = effectiveList(selection, choices);
    // all_of is true for an empty list, so emptiness is tested first; otherwise any name would
    // count as the last one.
    return !effective.empty() && std::all_of(effective.begin(), effective.end(), [&](const std::string& entry) {
        return sameName(entry, name);
    });
}

std::vector<std::string> toggling(
    std::string_view name, const std::vector<std::string>& selection, const std::vector<RepositoryChoice>& choices)
{
    // Must come before the edit: unticking the only entry would leave an empty list, which would
    // mean all repositories.
    if (isLastIncluded(name, selection, choices))
        return selection;
    // An empty selection has to be written out before one name can leave it: with choices a, b and
    // c, unticking b gives a and c.
    auto list = effectiveList(selection, choices);
    if (isIncluded(name, selection))
        std::erase_if(list, [&](const std::string& entry) { return sameName(entry, name); });
    else
        list.emplace_back(name);
    // Ticking b again gives a, c, b, which covers the three choices, so the empty selection is
    // returned.
    const bool coversAll = std::all_of(choices.begin(), choices.end(),
        [&](const RepositoryChoice& choice) { return containsName(list, choice.name); });
    if (coversAll)
        return {};
    return list;
}

} // namespace vesk::RepositoryFilter
