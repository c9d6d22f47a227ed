/*
 * Joins several fetches into one, using a map from record id to output position so that a repeated
 * id overwrites its slot instead of adding a second record.
 */
#include "github/PullRequestFetch.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace vesk {

PullRequestFetch PullRequestFetch::merged(const std::vector<PullRequestFetch>& fetches)
{
    PullRequestFetch out;
    std::unordered_map<std::string, std::size_t> slotByID;
    for (const auto& fetch : fetches) {
        out.isIncomplete = out.isIncomplete || fetch.isIncomplete;
        for (const auto& record : fetch.records) {
            const auto [it, inserted] = slotByID.try_emplace(record.id, out.records.size());
            if (inserted)
                out.records.push_back(record);
            else
                out.records[it->second] = record;
        }
    }
    // Stable, so records created at the same instant keep the order in which their ids first
    // appeared.
    std::stable_sort(out.records.begin(), out.records.end(),
        [](const PullRequestRecord& a, const PullRequestRecord& b) { return a.createdAt < b.createdAt; });
    return out;
}

} // namespace vesk
