/*
 * Reads the boot clock and joins whole seconds and nanoseconds into fractional seconds.
 */
#include "platform/BootClock.h"

#include <time.h>

namespace vesk {

Seconds bootClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return Seconds {static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9};
}

} // namespace vesk
