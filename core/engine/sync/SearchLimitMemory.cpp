#include "sync/SearchLimitMemory.h"

#include "cache/MeasurementCache.h"
#include "github/SearchRateLimiter.h"

namespace vesk {

void keepSearchLimits(SearchRateLimiter& limiter, const std::shared_ptr<MeasurementCache>& cache)
{
    SearchRateLimiter::Histories stored;
    try {
        for (const auto& [tokenID, text] : cache->searchLimits()) {
            try {
                stored.emplace(tokenID, SearchHistory::fromJson(json::parse(text)));
            } catch (const std::exception&) {
                // A damaged row tells nothing; the next write replaces it.
            }
        }
    } catch (const std::exception&) {
        stored.clear();
    }
    limiter.setJournal([weak = std::weak_ptr(cache)](const SearchRateLimiter::Histories& histories) {
        const auto kept = weak.lock();
        if (!kept)
            return;
        std::map<std::string, std::string> rows;
        for (const auto& [tokenID, history] : histories)
            rows.emplace(tokenID, history.toJson().dump());
        try {
            kept->replaceSearchLimits(rows);
        } catch (const std::exception&) {
            // The search goes ahead; only a restart in the next minute would not know of it.
        }
    });
    // Writes back what was believed, so rows left out are gone from the file too.
    limiter.restore(stored);
}

} // namespace vesk
