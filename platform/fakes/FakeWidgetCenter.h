#pragma once

#include "platform/WidgetCenter.h"

namespace vesk {

// Counts the reloads asked for.
class FakeWidgetCenter final : public WidgetCenter {
public:
    int reloads = 0;

    void reloadAllTimelines() override { ++reloads; }
};

} // namespace vesk
