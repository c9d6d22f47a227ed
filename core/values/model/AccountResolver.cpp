/*
 * Picks the login to measure and compares logins regardless of case.
 */
#include "model/AccountResolver.h"

#include "text/Text.h"

namespace vesk::AccountResolver {

std::string account(const std::vector<std::optional<std::string>>& owners, const std::string& fallback)
{
    // Absent and empty owners are skipped: none, "", "ann" gives "ann".
    for (const auto& owner : owners)
        if (owner && !owner->empty())
            return *owner;
    return fallback;
}

bool same(std::string_view a, std::string_view b)
{
    return text::equalsIgnoringCase(a, b);
}

} // namespace vesk::AccountResolver
