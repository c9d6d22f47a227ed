#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vesk {

// The trailing moving average drawn over a daily series.
namespace MovingAverage {
// One output per input: the mean of the `window` values ending at that position, absent while fewer than
// `window` values precede it or when any value inside the window is absent. Throws MeasurementError
// invalidWindow for a window below 1 and negativeCount for a negative value.
std::vector<std::optional<double>> trailing(
    const std::vector<std::optional<std::int64_t>>& values, std::int64_t window);
} // namespace MovingAverage

} // namespace vesk
