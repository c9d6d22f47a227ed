#pragma once

namespace vesk {

// Tells every running widget that the shared snapshot changed, so that each reloads its timeline.
class WidgetCenter {
public:
    virtual ~WidgetCenter() = default;

    virtual void reloadAllTimelines() = 0;
};

} // namespace vesk
