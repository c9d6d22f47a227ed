#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace vesk::testing {

// Points $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME at fresh folders for one test and restores the
// previous values afterwards. A keyring daemon already running keeps the folder it was started with.
class TemporaryXdgFolders {
public:
    TemporaryXdgFolders();
    ~TemporaryXdgFolders();
    TemporaryXdgFolders(const TemporaryXdgFolders&) = delete;
    TemporaryXdgFolders& operator=(const TemporaryXdgFolders&) = delete;

    std::filesystem::path root() const { return dir_.path(); }
    std::filesystem::path config() const { return dir_.path() / "config"; }
    std::filesystem::path data() const { return dir_.path() / "data"; }
    std::filesystem::path cache() const { return dir_.path() / "cache"; }

private:
    TempDir dir_;
    std::optional<std::string> saved_[3];
};

// Whether any file below `folder` holds `needle` anywhere in its bytes.
bool anyFileContains(const std::filesystem::path& folder, const std::string& needle);

std::string readFile(const std::filesystem::path& file);
unsigned modeOf(const std::filesystem::path& path);

// Runs the Qt event loop until `condition` holds; false when it still does not after a generous guard.
bool processEventsUntil(const std::function<bool()>& condition);

} // namespace vesk::testing
