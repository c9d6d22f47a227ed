#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Whose data is measured: the first token owner GitHub named, else the saved username.
namespace AccountResolver {

std::string account(const std::vector<std::optional<std::string>>& owners, const std::string& fallback);
// Logins are compared after full Unicode lower-casing of both.
bool same(std::string_view a, std::string_view b);

} // namespace AccountResolver
} // namespace vesk
