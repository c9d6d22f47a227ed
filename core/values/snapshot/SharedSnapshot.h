#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "snapshot/DashboardSnapshot.h"

namespace vesk {

// The snapshot file that carries measurements from the application to the widget, in the folder both share.
namespace SharedSnapshot {

inline constexpr std::string_view fileName = "snapshot.json";
// Larger files are not ours: reading gives up instead of loading them.
inline constexpr std::uintmax_t maximumFileSize = 16 * 1024 * 1024;

enum class WriteResult {
    written, // the file now holds the new bytes
    unchanged, // the file already held exactly these bytes
    noContainer, // no shared folder could be resolved; nothing was written
};

// The snapshot could not be put into bytes (a number that JSON cannot hold); nothing was written.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's location; absent when no shared folder can be resolved.
std::optional<std::filesystem::path> url();

// Compact JSON, keys sorted at every level, "/" escaped, whole-second UTC dates; a byte of a text that is not
// UTF-8 is written as U+FFFD. Throws EncodingError.
std::string encode(const DashboardSnapshot& snapshot);
DashboardSnapshot decode(std::string_view bytes);

// Stores the snapshot with `generatedAt` replaced by its last successful sync (or the epoch), so the bytes
// depend only on the data shown; touches the file only when they differ, and then without waiting for the disk
// (it is rebuilt from the cache: a start finds a file lost to a power cut different and writes it again). Throws
// EncodingError, or a filesystem_error for the folder or the file, leaving the old file as it was.
WriteResult write(const DashboardSnapshot& snapshot);
// The snapshot in the file; absent on any failure.
std::optional<DashboardSnapshot> read();
// Deletes the file when it exists; throws only when an existing file cannot be deleted.
void remove();

} // namespace SharedSnapshot
} // namespace vesk
