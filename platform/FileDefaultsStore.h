#pragma once

#include <filesystem>
#include <optional>

#include "platform/DefaultsStore.h"

namespace vesk {

// The defaults as one JSON object in a file of this user's alone (folder 0700, file 0600), replaced atomically
// on every change.
//
// A file that cannot be read or does not hold a JSON object is never overwritten: it is kept as it is while
// nothing changes, and renamed aside (defaults.json.unreadable, -2, ...) before the first write, and problem()
// tells the user where it went. removeDomain() deletes the file and the copies set aside.
class FileDefaultsStore final : public DefaultsStore {
public:
    // The largest file read, and so the largest written.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
    // How many unreadable files are set aside at most (defaults.json.unreadable, -2, ... -100).
    static constexpr int kMaxSetAsideCopies = 100;

    explicit FileDefaultsStore(std::filesystem::path file);
    // The user's defaults file; no value when no configuration folder can be resolved.
    static std::optional<std::filesystem::path> standardPath();

    std::optional<Json> value(std::string_view key) const override;
    Outcome<> setValue(std::string_view key, const Json& value) override;
    Outcome<> removeValue(std::string_view key) override;
    Outcome<> removeDomain() override;
    std::string problem() const override;

    const std::filesystem::path& path() const { return file_; }

private:
    void load();
    bool persist();
    Outcome<> answer(bool written) const;
    bool setAsideUnreadable();
    std::filesystem::path setAsidePath(int attempt) const;

    std::filesystem::path file_;
    Json values_ = Json::object();
    bool unreadableOnDisk_ = false;
    std::string loadNotice_;
    std::string writeProblem_;
};

} // namespace vesk
