#pragma once

#include <optional>
#include <string>

namespace vesk::testing {

// Sets one environment variable (unsets it for a null value) and puts back what it held, or its absence, at
// the end of scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Changes the variable again; the end of scope still puts back what it held before this object.
    void set(const char* value) const;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

} // namespace vesk::testing
