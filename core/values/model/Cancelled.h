#pragma once

#include <exception>

namespace vesk {

// Thrown when a task's std::stop_token asks it to stop. It is passed on unchanged by every layer and is never
// reported as a network failure.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace vesk
