#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vesk::testing {

// Points $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME at fresh folders for one test and restores the
// previous values afterwards. A keyring daemon already running keeps the folder it was started with.
class TemporaryXdgFolders {
public:
    std::filesystem::path root() const { return dir_.path(); }
    std::filesystem::path config() const { return dir_.path() / "config"; }
    std::filesystem::path data() const { return dir_.path() / "data"; }
    std::filesystem::path cache() const { return dir_.path() / "cache"; }

private:
    TempDir dir_;
    ScopedEnv config_ {"XDG_CONFIG_HOME", config().c_str()};
    ScopedEnv data_ {"XDG_DATA_HOME", data().c_str()};
    ScopedEnv cache_ {"XDG_CACHE_HOME", cache().c_str()};
};

// Whether any file below `folder` holds `needle` anywhere in its bytes.
bool anyFileContains(const std::filesystem::path& folder, const std::string& needle);

std::string readFile(const std::filesystem::path& file);
unsigned modeOf(const std::filesystem::path& path);

// Runs the Qt event loop until `condition` holds; false when it still does not after a generous guard.
bool processEventsUntil(const std::function<bool()>& condition);

} // namespace vesk::testing
