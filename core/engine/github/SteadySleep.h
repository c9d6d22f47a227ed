#pragma once

#include <stop_token>

#include "model/Instant.h"

namespace vesk {

// The sleeper the application hands to the search rate limiter: waits `wait` on the steady clock and throws
// `Cancelled` as soon as `stop` is requested (before or during the wait). Negative or NaN waits return at once;
// waits too long to represent are cut to about thirty years.
void steadySleep(Seconds wait, std::stop_token stop);

} // namespace vesk
