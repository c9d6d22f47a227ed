#pragma once

#include <filesystem>
#include <string_view>

namespace vesk {

// Files only this user may read, replaced in one step so that a reader sees the old bytes or the new ones,
// never a mix.
namespace PrivateFile {
// Whether a write waits until the bytes are on the disk. A file made again from other data whenever it is
// missing or unreadable (the widget's snapshot) need not: a power cut may cost it, but no reader ever sees a
// partial file, and the caller saves the milliseconds a slow disk takes to flush.
enum class Durability { flushed, rebuildable };

// Writes the bytes to a temporary file (mode 0600, ".<name>.XXXXXX" in the target's folder, locked while it is
// written), flushes it to disk (unless rebuildable) and renames it over the target. Temporary files of this
// target that no write holds (left by a process killed mid-write) are removed first. The folder must exist.
// Throws std::filesystem::filesystem_error; on failure the target is unchanged and the temporary file is gone.
void write(const std::filesystem::path& target, std::string_view bytes, Durability durability = Durability::flushed);
} // namespace PrivateFile

} // namespace vesk
