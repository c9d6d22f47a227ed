/*
 * Picks the base URLs from two environment variables, accepting loopback addresses alone; an unset
 * variable leaves its default host in place.
 */
#include "github/GitHubHosts.h"

#include <cstdlib>

#include "text/LoopbackURL.h"

namespace vesk {

std::optional<std::string> GitHubHosts::loopbackBaseURL(std::string_view text)
{
    auto url = parseLoopbackURL(text);
    if (!url || (!url->rest.empty() && url->rest != "/"))
        return std::nullopt;
    return std::move(url->base);
}

GitHubHosts GitHubHosts::fromEnvironment()
{
    GitHubHosts hosts;
    std::string refused;
    // Both variables are tried before the refusal is worded, so one message can name the two of
    // them, joined by " and ".
    for (const auto& [variable, base] :
        {std::pair(kAPIVariable, &hosts.apiBaseURL), std::pair(kWebVariable, &hosts.webBaseURL)}) {
        const char* value = std::getenv(variable);
        if (value == nullptr)
            continue;
        if (auto url = loopbackBaseURL(value))
            *base = std::move(*url);
        else
            refused += std::string(refused.empty() ? "" : " and ") + variable;
    }
    if (!refused.empty())
        hosts.refusal = refused + " must name a test server on this machine, such as http://127.0.0.1:8080; "
            + "nothing is sent to GitHub until that is mended.";
    return hosts;
}

} // namespace vesk
