#include "sync/SearchLimitMemory.h"

#include <map>
#include <memory>
#include <string>

#include "cache/MeasurementCache.h"
#include "github/SearchRateLimiter.h"

namespace vesk {

void keepSearchLimits(SearchRateLimiter& limiter, const std::shared_ptr<MeasurementCache>& cache)
{
    SearchRateLimiter::Histories stored;
    // What the file holds, so that a change that leaves it as it is writes nothing: a start within the minute
    // after a sync believes every row, and would otherwise commit (and sync to disk) the same rows again before
    // its first frame.
    auto written = std::make_shared<std::map<std::string, std::string>>();
    try {
        *written = cache->searchLimits();
        for (const auto& [tokenID, text] : *written) {
            try {
                stored.emplace(tokenID, SearchHistory::fromJson(json::parse(text)));
            } catch (const std::exception&) {
                // A damaged row tells nothing; the next write replaces it.
            }
        }
    } catch (const std::exception&) {
        stored.clear();
        written.reset();
    }
    // The journal is called under the limiter's journal lock, one call at a time.
    limiter.setJournal([weak = std::weak_ptr(cache), written](const SearchRateLimiter::Histories& histories) {
        const auto kept = weak.lock();
        if (!kept)
            return;
        std::map<std::string, std::string> rows;
        for (const auto& [tokenID, history] : histories)
            rows.emplace(tokenID, history.toJson().dump());
        if (written && rows == *written)
            return;
        try {
            kept->replaceSearchLimits(rows);
            if (written)
                *written = std::move(rows);
        } catch (const std::exception&) {
            // The search goes ahead; only a restart in the next minute would not know of it.
        }
    });
    // Writes back what was believed, so rows left out are gone from the file too.
    limiter.restore(stored);
}

} // namespace vesk
