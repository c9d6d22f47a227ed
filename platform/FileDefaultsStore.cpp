#include "platform/FileDefaultsStore.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "model/Folders.h"
#include "model/PrivateFile.h"
#include "text/Text.h"

namespace vesk {

FileDefaultsStore::FileDefaultsStore(std::filesystem::path file)
    : file_(std::move(file))
{
    load();
}

std::optional<std::filesystem::path> FileDefaultsStore::standardPath()
{
    auto folder = Folders::configuration();
    if (!folder)
        return std::nullopt;
    return *folder / "defaults.json";
}

void FileDefaultsStore::load()
{
    std::error_code error;
    const auto status = std::filesystem::status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    const auto unreadable = [&](const std::string& why) {
        unreadableOnDisk_ = true;
        loadNotice_ = "The settings file " + file_.string() + " could not be read (" + why
            + "). It is kept unchanged until something is saved, then set aside.";
    };
    if (error || !std::filesystem::is_regular_file(status)) {
        unreadable(error ? error.message() : "not a regular file");
        return;
    }
    const auto size = std::filesystem::file_size(file_, error);
    if (error || size > kMaxFileBytes) {
        unreadable(error ? error.message() : "larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        unreadable("read error");
        return;
    }
    try {
        auto parsed = json::parse(bytes.str());
        if (!parsed.is_object()) {
            unreadable("not a JSON object");
            return;
        }
        values_ = std::move(parsed);
    } catch (const std::exception& e) {
        unreadable(e.what());
    }
}

std::optional<Json> FileDefaultsStore::value(std::string_view key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return *it;
}

Outcome<> FileDefaultsStore::setValue(std::string_view key, const Json& value)
{
    try {
        (void)value.dump(); // a text that is not UTF-8 could never be written; refuse it here
    } catch (const std::exception& e) {
        writeProblem_ = std::string("The value for \"") + std::string(key) + "\" cannot be saved (" + e.what() + ").";
        return answer(false);
    }
    values_[std::string(key)] = value;
    return answer(persist());
}

Outcome<> FileDefaultsStore::removeValue(std::string_view key)
{
    values_.erase(std::string(key));
    return answer(persist());
}

// The problems quote paths and the texts of parsers and the file system, none of which need be UTF-8.
std::string FileDefaultsStore::problem() const
{
    return text::validUtf8(writeProblem_.empty() ? loadNotice_ : writeProblem_);
}

Outcome<> FileDefaultsStore::answer(bool written) const
{
    return written ? Outcome<>::success() : Outcome<>::failure(text::validUtf8(writeProblem_));
}

Outcome<> FileDefaultsStore::removeDomain()
{
    values_ = Json::object();
    unreadableOnDisk_ = false;
    std::error_code error;
    std::filesystem::remove(file_, error);
    if (error) {
        writeProblem_ = "The settings file " + file_.string() + " could not be deleted (" + error.message() + ").";
        return answer(false);
    }
    // Settings set aside as unreadable are settings too.
    for (int attempt = 1; attempt <= kMaxSetAsideCopies; ++attempt) {
        std::filesystem::remove(setAsidePath(attempt), error);
        if (error) {
            writeProblem_ = "The set-aside settings file " + setAsidePath(attempt).string() + " could not be deleted ("
                + error.message() + ").";
            return answer(false);
        }
    }
    loadNotice_.clear();
    writeProblem_.clear();
    return answer(true);
}

std::filesystem::path FileDefaultsStore::setAsidePath(int attempt) const
{
    auto aside = file_;
    aside += attempt == 1 ? ".unreadable" : ".unreadable-" + std::to_string(attempt);
    return aside;
}

bool FileDefaultsStore::setAsideUnreadable()
{
    for (int attempt = 1; attempt <= kMaxSetAsideCopies; ++attempt) {
        const auto aside = setAsidePath(attempt);
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error)))
            continue;
        std::filesystem::rename(file_, aside, error);
        if (error) {
            if (error == std::errc::no_such_file_or_directory)
                break;
            writeProblem_ = "The unreadable settings file " + file_.string() + " could not be set aside ("
                + error.message() + "); nothing was saved.";
            return false;
        }
        loadNotice_ = "The settings file could not be read and was kept as " + aside.string() + ".";
        unreadableOnDisk_ = false;
        return true;
    }
    if (std::filesystem::exists(file_)) {
        writeProblem_
            = "The unreadable settings file " + file_.string() + " could not be set aside; nothing was saved.";
        return false;
    }
    unreadableOnDisk_ = false;
    return true;
}

bool FileDefaultsStore::persist()
{
    // Compact, and never more than load() reads back: a file it refused would lose every setting at the next
    // start. The file on disk stays the last one written.
    const std::string bytes = values_.dump() + "\n";
    if (bytes.size() > kMaxFileBytes) {
        writeProblem_ = "The settings could not be saved to " + file_.string() + ": they would take "
            + std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kMaxFileBytes)
            + " bytes a settings file may hold. The file keeps the settings last saved.";
        return false;
    }
    if (unreadableOnDisk_ && !setAsideUnreadable())
        return false;
    try {
        Folders::createPrivate(file_.parent_path());
        PrivateFile::write(file_, bytes);
    } catch (const std::exception& e) {
        writeProblem_ = "The settings could not be saved to " + file_.string() + " (" + e.what() + ").";
        return false;
    }
    writeProblem_.clear();
    return true;
}

} // namespace vesk
