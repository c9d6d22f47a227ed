#pragma once

#include "model/Instant.h"

namespace vesk {

// Seconds on CLOCK_BOOTTIME: monotonic, and unlike the steady clock it goes on counting while the computer
// sleeps, so a deadline on it falls due at the same moment of real time whether or not the computer slept.
Seconds bootClockNow();

} // namespace vesk
