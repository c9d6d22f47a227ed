#include "support/ScopedEnv.h"

#include <cstdlib>

namespace vesk::testing {

ScopedEnv::ScopedEnv(const char* name, const char* value)
    : name_(name)
{
    if (const char* old = std::getenv(name))
        saved_ = old;
    set(value);
}

ScopedEnv::~ScopedEnv()
{
    set(saved_ ? saved_->c_str() : nullptr);
}

void ScopedEnv::set(const char* value) const
{
    if (value)
        ::setenv(name_.c_str(), value, 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace vesk::testing
