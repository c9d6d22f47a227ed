#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/DefaultsStore.h"

namespace vesk {

// The defaults as one JSON object in a file of this user's alone (folder 0700, file 0600), replaced atomically
// on every change.
//
// A file that cannot be read or does not hold a JSON object is never overwritten: it is kept as it is while
// nothing changes, and renamed aside (defaults.json.unreadable, -2, ...) before the first write, and problem()
// tells the user where it went. removeDomain() deletes the file and the copies set aside.
//
// setValueSoon() hands the file's new bytes to a writer thread of the store's own (made at its first use), which
// writes the latest bytes it was given; every other write waits for that thread and drops what it has not yet
// begun, since its own bytes hold everything newer.
class FileDefaultsStore final : public DefaultsStore {
public:
    // The largest file read, and so the largest written.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
    // How many unreadable files are set aside at most (defaults.json.unreadable, -2, ... -100).
    static constexpr int kMaxSetAsideCopies = 100;

    explicit FileDefaultsStore(std::filesystem::path file);
    // Writes what setValueSoon() left before it goes.
    ~FileDefaultsStore() override;
    FileDefaultsStore(const FileDefaultsStore&) = delete;
    FileDefaultsStore& operator=(const FileDefaultsStore&) = delete;
    // The user's defaults file; no value when no configuration folder can be resolved.
    static std::optional<std::filesystem::path> standardPath();

    std::optional<Json> value(std::string_view key) const override;
    Outcome<> setValue(std::string_view key, const Json& value) override;
    Outcome<> setValueSoon(std::string_view key, const Json& value) override;
    void flush() override;
    void setProblemListener(std::function<void()> listener) override;
    Outcome<> removeValue(std::string_view key) override;
    Outcome<> removeDomain() override;
    std::string problem() const override;

    const std::filesystem::path& path() const { return file_; }

private:
    enum class When { now, soon };

    void load();
    Outcome<> set(std::string_view key, const Json& value, When when);
    bool persist(When when = When::now);
    bool writeFile(const std::string& bytes);
    void runWriter();
    // Drops the bytes the writer has not begun and waits for the ones it is writing.
    void stopPendingWrite();
    void setWriteProblem(std::string problem);
    Outcome<> answer(bool written) const;
    bool setAsideUnreadable();
    std::filesystem::path setAsidePath(int attempt) const;

    std::filesystem::path file_;
    Json values_ = Json::object();
    bool unreadableOnDisk_ = false;
    std::string loadNotice_;

    // Shared with the writer thread.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::string writeProblem_;
    std::mutex listenerMutex_; // held while the listener runs
    std::function<void()> listener_;
    std::thread writer_;
};

} // namespace vesk
