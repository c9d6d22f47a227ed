/*
 * Keeps one snapshot as a JSON file in the shared folder. write normalises, encodes and compares
 * with the bytes on disk before it replaces them; read goes the other way and gives nothing for a
 * missing, unreadable or undecodable file, whereas write and remove throw. The location is
 * resolved anew on each call.
 */
#include "snapshot/SharedSnapshot.h"

#include <fstream>
#include <system_error>

#include "model/Folders.h"
#include "model/PrivateFile.h"

namespace vesk::SharedSnapshot {

namespace {

// The whole file, or nothing when it is missing, unreadable or too large to be a snapshot.
std::optional<std::string> readBounded(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is tested before the buffer is allocated, which bounds the memory used; a file of
    // exactly maximumFileSize still passes.
    if (error || size > maximumFileSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken would leave zero bytes at the end of the buffer,
    // so a short read counts as a failure.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::filesystem::path> url()
{
    const auto folder = Folders::sharedContainer();
    if (!folder)
        return std::nullopt;
    return *folder / fileName;
}

std::string encode(const DashboardSnapshot& snapshot)
{
    // A non-finite number makes the codec throw std::invalid_argument; callers see the one type
    // EncodingError instead.
    try {
        return json::dumpEscapingSlashes(snapshot.toJson());
    } catch (const std::exception& error) {
        throw EncodingError(error.what());
    }
}

DashboardSnapshot decode(std::string_view bytes)
{
    return json::decode<DashboardSnapshot>(json::parse(bytes));
}

WriteResult write(const DashboardSnapshot& snapshot)
{
    const auto location = url();
    if (!location)
        return WriteResult::noContainer;
    DashboardSnapshot normalised = snapshot;
    normalised.generatedAt = snapshot.lastSuccessfulSync.value_or(instantFromUnixSeconds(0));
    const auto bytes = encode(normalised);
    // A current file that is missing, unreadable or too large gives no value here and is therefore
    // replaced.
    if (const auto current = readBounded(*location); current && *current == bytes)
        return WriteResult::unchanged;
    Folders::createPrivate(location->parent_path());
    // Every start of the application writes it again when its bytes differ: no flush to disk on each publish.
    PrivateFile::write(*location, bytes, PrivateFile::Durability::rebuildable);
    return WriteResult::written;
}

std::optional<DashboardSnapshot> read()
{
    const auto location = url();
    if (!location)
        return std::nullopt;
    const auto bytes = readBounded(*location);
    if (!bytes)
        return std::nullopt;
    try {
        return decode(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void remove()
{
    const auto location = url();
    if (!location)
        return;
    std::error_code error;
    // remove returns false both for an absent file and for a failure, so the error code decides.
    // not_a_directory means that a parent in the path is no folder, so the file cannot exist
    // either.
    if (!std::filesystem::remove(*location, error) && error && error != std::errc::no_such_file_or_directory
        && error != std::errc::not_a_directory)
        throw std::filesystem::filesystem_error("cannot remove the shared snapshot", *location, error);
}

} // namespace vesk::SharedSnapshot
