/*
 * Sends one GET and folds a GitHubError and any status other than 200 into the same empty result,
 * while every other exception, such as the Cancelled of a stop request, passes through to the
 * caller.
 */
#include "github/PublicDocument.h"

#include "github/GitHubError.h"

namespace vesk {

std::optional<std::string> fetchPublicDocument(
    HTTPTransport& transport, const std::string& url, std::stop_token stop, Seconds timeout)
{
    HTTPRequest request;
    request.url = url;
    request.headers = {{"User-Agent", "Veskograph"}, {"Accept", "application/json"}};
    request.timeout = timeout;
    try {
        auto reply = transport.send(request, std::move(stop));
        if (reply.response.status != 200)
            return std::nullopt;
        return std::move(reply.body);
    } catch (const GitHubError&) {
        return std::nullopt;
    }
}

} // namespace vesk
