#pragma once

namespace vesk {

// Merges refresh requests that arrive while a sync runs into exactly one further sync.
class RefreshGate {
public:
    bool isRunning() const { return isRunning_; }
    bool hasPending() const { return hasPending_; }

    // True when the caller must start a sync now.
    bool request()
    {
        if (isRunning_) {
            hasPending_ = true;
            return false;
        }
        isRunning_ = true;
        return true;
    }

    // Called when a sync ends; true when the caller must run one more now.
    bool finish()
    {
        if (hasPending_) {
            hasPending_ = false;
            return true;
        }
        isRunning_ = false;
        return false;
    }

    bool operator==(const RefreshGate&) const = default;

private:
    bool isRunning_ = false;
    bool hasPending_ = false;
};

} // namespace vesk
