#pragma once

#include <functional>

#include "theme/ThemeColor.h"

namespace vesk {

// Read and write access to a value that someone else stores: a control reads it each time it shows it and writes
// its changes through it; what a write means (an edit of the theme draft, say) is the owner's business. Both
// sides pass values: what a write replaces may be where its argument came from.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

using ColorBinding = Binding<ThemeColor>;

} // namespace vesk
