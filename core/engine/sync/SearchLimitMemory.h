#pragma once

#include <memory>

namespace vesk {

class MeasurementCache;
class SearchRateLimiter;

// Lets `limiter` start from what `cache` keeps of earlier processes' searches, and keeps every change of it
// there, so that restarting the program never resets GitHub's search limit. A stored row that does not decode
// is left out; a failing read or write costs only that memory, never a search.
void keepSearchLimits(SearchRateLimiter& limiter, const std::shared_ptr<MeasurementCache>& cache);

} // namespace vesk
