#pragma once

#include <filesystem>
#include <optional>

namespace vesk {

// Where the programs keep their files, after the XDG base-directory rules: an environment variable that is
// unset, empty or not an absolute path falls back to the folder under $HOME. No value when neither gives an
// absolute path. Both programs resolve the same folders this way; nothing here creates them.
namespace Folders {
std::optional<std::filesystem::path> configHome(); // $XDG_CONFIG_HOME or ~/.config
std::optional<std::filesystem::path> dataHome(); // $XDG_DATA_HOME or ~/.local/share
std::optional<std::filesystem::path> cacheHome(); // $XDG_CACHE_HOME or ~/.cache

// The user defaults: <config>/veskograph (defaults.json).
std::optional<std::filesystem::path> configuration();
// The application's own files: <data>/Veskograph (cache.sqlite).
std::optional<std::filesystem::path> applicationSupport();
// Shared between the application and the widget: <data>/Veskograph/shared (snapshot.json).
std::optional<std::filesystem::path> sharedContainer();
// Disposable files: <cache>/org.veskograph.Veskograph.
std::optional<std::filesystem::path> caches();

// Creates the folder and every missing parent with mode 0700; folders that exist are left as they are.
// Throws std::filesystem::filesystem_error.
void createPrivate(const std::filesystem::path& folder);
} // namespace Folders

} // namespace vesk
