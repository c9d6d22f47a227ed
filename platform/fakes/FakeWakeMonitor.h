#pragma once

#include "platform/WakeMonitor.h"

namespace vesk {

// Wakes when the test says so.
class FakeWakeMonitor final : public WakeMonitor {
public:
    void wake() { emit woke(); }
};

} // namespace vesk
