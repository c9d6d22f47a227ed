#pragma once

#include <filesystem>

#include <gtest/gtest.h>

namespace vesk::testing {

// Holds on to whatever a path names (a socket too: nothing is opened for reading or writing) until the end of
// scope. While it is held its inode cannot be freed, so no other file can be given its number: whether the path
// still names that very file is then certain, which comparing inode numbers alone is not (a file made after the
// first was freed often gets the same number).
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Whether the path named anything when this was made.
    bool isHeld() const { return fd_ >= 0; }
    // Whether `path` names the held file: neither replaced (a rename over it, a new file made after a removal) nor
    // removed.
    ::testing::AssertionResult isStillAt(const std::filesystem::path& path) const;

private:
    int fd_ = -1;
};

} // namespace vesk::testing
