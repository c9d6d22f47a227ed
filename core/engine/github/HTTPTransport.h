#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Instant.h"

namespace vesk {

using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as the GitHub client builds it. Only the header fields listed here are sent, besides what the
// protocol itself needs (Host, Content-Length) and the transport's Accept-Encoding. There is no cache, so no
// cache policy.
struct HTTPRequest {
    std::string method = "GET";
    std::string url;
    HTTPHeaders headers;
    std::string body;
    // Idle time-out: the request fails when nothing arrives for this long (and when connecting takes longer).
    // The transport also ends every request at its total deadline.
    Seconds timeout {60};
};

// The HTTP answer: status and header fields of the final response (no redirect is ever followed).
struct HTTPResponse {
    std::int64_t status = 0;
    HTTPHeaders headers;

    // The first field with this name, compared without regard to case as HTTP header names are.
    std::optional<std::string> header(std::string_view name) const;
};

struct HTTPReply {
    std::string body;
    HTTPResponse response;
};

// The seam between the GitHub client and the network. send() blocks the calling (sync) thread until the
// exchange ends and returns any HTTP answer whatever its status; judging the status is the caller's work.
//
// Failures:
// - `Cancelled` when `stop` is requested before or during the exchange (promptly, never reported as offline);
// - `GitHubError::offline` for every network failure (refused, unknown host, time-out, deadline, TLS failure, ...);
// - `GitHubError::malformedResponse` for an address that is not http(s), a reply larger than the cap (decoded),
//   or one whose content coding does not decode;
// - `GitHubError::unauthorized` when a header name or value holds a control character: nothing is sent.
//
// Implementations may be used from several threads at once.
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;
    virtual HTTPReply send(const HTTPRequest& request, std::stop_token stop) = 0;
};

} // namespace vesk
