#include "app/shell/CachePurge.h"

#include <system_error>

namespace vesk {

void purgeURLCache(const std::optional<std::filesystem::path>& folder)
{
    if (!folder)
        return;
    for (const char* name : kURLCacheNames) {
        std::error_code ignored;
        // A link is removed, never followed.
        std::filesystem::remove_all(*folder / name, ignored);
    }
}

} // namespace vesk
