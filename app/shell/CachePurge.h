#pragma once

#include <array>
#include <filesystem>
#include <optional>

#include "model/Folders.h"

namespace vesk {

// The HTTP layer keeps no disk cache; these are the files an HTTP cache would leave in the caches folder.
inline constexpr std::array<const char*, 4> kURLCacheNames {"Cache.db", "Cache.db-shm", "Cache.db-wal", "fsCachedData"};

// Removes each of kURLCacheNames from the caches folder, each on its own and in that order. A missing folder
// and every failed removal are ignored; start-up goes on.
void purgeURLCache(const std::optional<std::filesystem::path>& folder = Folders::caches());

} // namespace vesk
