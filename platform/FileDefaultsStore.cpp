/*
 * Keeps the settings as one JSON object in memory and writes the whole object out after a change.
 * Reads are answered from values_; a change goes into values_ first and then through persist(),
 * which writes on the calling thread or hands the serialized bytes to the writer thread. The
 * writer sees those bytes but not values_, which is why values_, unreadableOnDisk_ and loadNotice_
 * need no lock. mutex_ guards what both threads use, and changed_ signals both ways: new work to
 * the writer, finished work to those waiting.
 */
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

FileDefaultsStore::~FileDefaultsStore()
{
    {
        // Set under the lock, so that the writer cannot test its condition, miss the change and
        // then sleep through the notification.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // There is no thread to join unless setValueSoon() started one. The writer takes pending bytes
    // before it heeds stopping_, so the join also waits for the last write.
    if (writer_.joinable())
        writer_.join();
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
    // Tested before the error, because looking up a missing file may set that too. A first start
    // is no problem to report: values_ stays an empty object.
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    const auto unreadable = [&](const std::string& why) {
        // The store goes on with no values; the flag makes the first persist() move the file out
        // of the way.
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
    // A file that could not be opened shows here too, since the stream is then already in a failed
    // state.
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
    return set(key, value, When::now);
}

Outcome<> FileDefaultsStore::setValueSoon(std::string_view key, const Json& value)
{
    return set(key, value, When::soon);
}

Outcome<> FileDefaultsStore::set(std::string_view key, const Json& value, When when)
{
    // Refused before it enters values_: once inside, it would make the dump of the whole object in
    // persist() throw on every later change.
    try {
        (void)value.dump(); // a text that is not UTF-8 could never be written; refuse it here
    } catch (const std::exception& e) {
        setWriteProblem(std::string("The value for \"") + std::string(key) + "\" cannot be saved (" + e.what() + ").");
        return answer(false);
    }
    values_[std::string(key)] = value;
    return answer(persist(when));
}

void FileDefaultsStore::flush()
{
    std::unique_lock lock(mutex_);
    // Both are tested because the writer clears pending_ before it starts writing; pending_ alone
    // would let flush() return while the file is still being replaced.
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

void FileDefaultsStore::stopPendingWrite()
{
    std::unique_lock lock(mutex_);
    pending_.reset();
    // A write already begun cannot be taken back. Waiting it out keeps its older bytes from
    // landing on top of what the caller does next.
    changed_.wait(lock, [this] { return !writing_; });
}

void FileDefaultsStore::setProblemListener(std::function<void()> listener)
{
    // A lock apart from mutex_, so that the listener can call problem(). It must not call this
    // method, as the writer holds this lock while the listener runs.
    const std::lock_guard lock(listenerMutex_);
    listener_ = std::move(listener);
}

void FileDefaultsStore::setWriteProblem(std::string problem)
{
    const std::lock_guard lock(mutex_);
    writeProblem_ = std::move(problem);
}

Outcome<> FileDefaultsStore::removeValue(std::string_view key)
{
    values_.erase(std::string(key));
    return answer(persist());
}

// The problems quote paths and the texts of parsers and the file system, none of which need be UTF-8.
std::string FileDefaultsStore::problem() const
{
    const std::lock_guard lock(mutex_);
    // A write failure hides the load notice; once a write succeeds, the notice shows again.
    return text::validUtf8(writeProblem_.empty() ? loadNotice_ : writeProblem_);
}

Outcome<> FileDefaultsStore::answer(bool written) const
{
    if (written)
        return Outcome<>::success();
    const std::lock_guard lock(mutex_);
    return Outcome<>::failure(text::validUtf8(writeProblem_));
}

Outcome<> FileDefaultsStore::removeDomain()
{
    // Comes first, or the writer could bring the file back after it was deleted.
    stopPendingWrite();
    values_ = Json::object();
    unreadableOnDisk_ = false;
    std::error_code error;
    std::filesystem::remove(file_, error);
    if (error) {
        setWriteProblem("The settings file " + file_.string() + " could not be deleted (" + error.message() + ").");
        return answer(false);
    }
    // Settings set aside as unreadable are settings too.
    for (int attempt = 1; attempt <= kMaxSetAsideCopies; ++attempt) {
        // Goes through all the names instead of stopping at a missing one, since the user may have
        // deleted some copies. Removing a missing file is not an error.
        std::filesystem::remove(setAsidePath(attempt), error);
        if (error) {
            setWriteProblem("The set-aside settings file " + setAsidePath(attempt).string() + " could not be deleted ("
                + error.message() + ").");
            return answer(false);
        }
    }
    loadNotice_.clear();
    setWriteProblem({});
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
        // Looks at the link itself, so a dangling symbolic link counts as a taken name; rename()
        // would replace it.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error)))
            continue;
        std::filesystem::rename(file_, aside, error);
        if (error) {
            // The file has gone since it was loaded, so there is nothing to keep, and the check
            // after the loop lets the save go ahead.
            if (error == std::errc::no_such_file_or_directory)
                break;
            setWriteProblem("The unreadable settings file " + file_.string() + " could not be set aside ("
                + error.message() + "); nothing was saved.");
            return false;
        }
        loadNotice_ = "The settings file could not be read and was kept as " + aside.string() + ".";
        unreadableOnDisk_ = false;
        return true;
    }
    // Still there means that all the names were taken; refusing the save keeps the unreadable file
    // from being overwritten.
    if (std::filesystem::exists(file_)) {
        setWriteProblem(
            "The unreadable settings file " + file_.string() + " could not be set aside; nothing was saved.");
        return false;
    }
    unreadableOnDisk_ = false;
    return true;
}

bool FileDefaultsStore::persist(When when)
{
    // Compact, and never more than load() reads back: a file it refused would lose every setting at the next
    // start. The file on disk stays the last one written.
    const std::string bytes = values_.dump() + "\n";
    if (bytes.size() > kMaxFileBytes) {
        setWriteProblem("The settings could not be saved to " + file_.string() + ": they would take "
            + std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kMaxFileBytes)
            + " bytes a settings file may hold. The file keeps the settings last saved.");
        return false;
    }
    if (unreadableOnDisk_ && !setAsideUnreadable())
        return false;
    if (when == When::now) {
        // These bytes hold everything newer than what the writer has not begun.
        stopPendingWrite();
        return writeFile(bytes);
    }
    {
        const std::lock_guard lock(mutex_);
        // Replaces bytes not yet begun: three quick changes may end in a single write, whose bytes
        // hold all three.
        pending_ = bytes;
        if (!writer_.joinable())
            writer_ = std::thread([this] { runWriter(); });
    }
    changed_.notify_all();
    return true;
}

bool FileDefaultsStore::writeFile(const std::string& bytes)
{
    try {
        Folders::createPrivate(file_.parent_path());
        PrivateFile::write(file_, bytes);
    } catch (const std::exception& e) {
        setWriteProblem("The settings could not be saved to " + file_.string() + " (" + e.what() + ").");
        return false;
    }
    setWriteProblem({});
    return true;
}

void FileDefaultsStore::runWriter()
{
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_)
            return; // stopping with nothing left to write
        const std::string bytes = std::move(*pending_);
        // A moved-from optional still counts as holding a value, so without the reset the loop
        // would write again.
        pending_.reset();
        writing_ = true;
        // Kept for comparison: the same failure twice in a row does not call the listener again,
        // while a success that clears a failure does.
        const std::string before = writeProblem_;
        // Setters need not wait for the disk this way, and writeFile() takes mutex_ itself through
        // setWriteProblem().
        lock.unlock();
        writeFile(bytes);
        lock.lock();
        if (writeProblem_ != before) {
            // Before the write counts as done, so that a flush() returns only once the listener was told.
            lock.unlock();
            {
                // writing_ is still true here and this thread is the one to clear it, so a
                // listener that called flush() would wait forever.
                const std::lock_guard listening(listenerMutex_);
                if (listener_)
                    listener_();
            }
            lock.lock();
        }
        writing_ = false;
        changed_.notify_all();
    }
}

} // namespace vesk
