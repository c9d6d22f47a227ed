#pragma once

#include <map>
#include <set>
#include <string>

namespace vesk::testing {

// What the Secret Service on the session bus holds, asked over D-Bus directly (not through libsecret), so a
// test sees where an item really went.
namespace SecretServiceItems {
// Object paths of the items whose attributes include all of these, locked or not.
std::set<std::string> matching(const std::map<std::string, std::string>& attributes);
// Every item stored with the program's schema.
std::set<std::string> ofOurSchema();
// Deletes one item; false when the service refused or asked for a prompt.
bool remove(const std::string& path);
} // namespace SecretServiceItems

} // namespace vesk::testing
