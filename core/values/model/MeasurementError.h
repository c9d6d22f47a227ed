#pragma once

#include <stdexcept>

namespace vesk {

// Bad input to a measurement: a window below 1, a negative count, or a series without a name.
class MeasurementError : public std::runtime_error {
public:
    enum class Kind { invalidWindow, negativeCount, emptySeries };
    explicit MeasurementError(Kind kind)
        : std::runtime_error(describe(kind))
        , kind_(kind)
    { }
    Kind kind() const { return kind_; }

private:
    static const char* describe(Kind kind)
    {
        switch (kind) {
        case Kind::invalidWindow:
            return "invalidWindow";
        case Kind::negativeCount:
            return "negativeCount";
        case Kind::emptySeries:
            return "emptySeries";
        }
        return "measurement error";
    }
    Kind kind_;
};

} // namespace vesk
