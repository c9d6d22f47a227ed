#include "app/model/SnapshotRebuild.h"

#include <algorithm>

#include "cache/MeasurementCache.h"
#include "snapshot/SnapshotNotices.h"
#include "text/Text.h"

namespace vesk {

namespace {

// The records as the cache lists them (by creation, ties in storage order) from a read in storage order.
std::vector<PullRequestRecord> byCreation(const MeasurementCache::Contents& contents, const std::string& account)
{
    const auto& login = contents.state.login;
    if (login && !text::equalsIgnoringCase(*login, account))
        return {};
    auto records = contents.pullRequests.records();
    std::stable_sort(records.begin(), records.end(),
        [](const PullRequestRecord& a, const PullRequestRecord& b) { return a.createdAt < b.createdAt; });
    return records;
}

} // namespace

void SnapshotRebuild::run()
{
    try {
        snapshot = builder.rebuild(settings, *cache, tokenUsable, problems, now, firstWeekday, locale);
        if (account.empty()) {
            // The builder gives the bare placeholder without reading; what went wrong (a token GitHub rejected,
            // the start-up problems) still leads its notices, and the records are whatever a cache that names
            // no account holds.
            snapshot.notices.insert(snapshot.notices.begin(), problems.begin(), problems.end());
            const std::uint64_t version = cache->version();
            if (recordsVersion != version) {
                records = cache->holds(account) ? cache->pullRequests() : std::vector<PullRequestRecord> {};
                readVersion = version;
            }
        } else if (const auto* kept = builder.kept(); kept && recordsVersion != kept->version) {
            records = byCreation(*kept, account);
            readVersion = kept->version;
        }
        if (checkingTokens)
            std::erase_if(snapshot.notices, SnapshotNotices::saysTokenNeeded);
        snapshot.notices = SnapshotNotices::withoutRepeats(std::move(snapshot.notices));
    } catch (const std::exception& error) {
        records.reset();
        failure = error.what();
    }
}

} // namespace vesk
