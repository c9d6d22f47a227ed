#pragma once

#include <functional>

#include "theme/ThemeColor.h"

namespace vesk {

// Read and write access to a value that someone else stores: a control reads it each time it shows it and writes
// its changes through it; what a write means (an edit of the theme draft, say) is the owner's business.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

using ColorBinding = Binding<ThemeColor>;

} // namespace vesk
