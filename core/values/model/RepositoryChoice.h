#pragma once

#include <string>

namespace vesk {

// One line of the settings' repository list: a repository and how many of the given pull requests it has.
struct RepositoryChoice {
    std::string name; // as first seen in the records, else as written in the selection
    int pullRequests = 0;

    // The lower-cased name; identifies the line.
    std::string id() const;

    bool operator==(const RepositoryChoice&) const = default;
};

} // namespace vesk
