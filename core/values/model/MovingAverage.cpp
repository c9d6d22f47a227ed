/*
 * Computes each mean separately from its own window once the input has been checked, so the work
 * grows with the series length times the window.
 */
#include "model/MovingAverage.h"

#include <algorithm>

#include "model/MeasurementError.h"

namespace vesk {

std::vector<std::optional<double>> MovingAverage::trailing(
    const std::vector<std::optional<std::int64_t>>& values, std::int64_t window)
{
    // Tested before the empty series, so a bad window throws even without values.
    if (window < 1)
        throw MeasurementError(MeasurementError::Kind::invalidWindow);
    if (values.empty())
        return {};
    if (std::any_of(values.begin(), values.end(), [](const auto& v) { return v && *v < 0; }))
        throw MeasurementError(MeasurementError::Kind::negativeCount);

    const auto size = static_cast<std::int64_t>(values.size());
    std::vector<std::optional<double>> out(values.size());
    // Earlier positions stay absent, and a window longer than the series leaves all of them so.
    // With window 2, the values 1, 2, 3, absent give absent, 1.5, 2.5, absent.
    for (std::int64_t i = window - 1; i < size; ++i) {
        // Summed afresh per window, oldest first, so every output is the exact mean of its own window.
        double sum = 0;
        bool complete = true;
        for (std::int64_t k = i - window + 1; k <= i && complete; ++k) {
            const auto& value = values[static_cast<std::size_t>(k)];
            if (value)
                sum += static_cast<double>(*value);
            else
                complete = false;
        }
        if (complete)
            out[static_cast<std::size_t>(i)] = sum / static_cast<double>(window);
    }
    return out;
}

} // namespace vesk
