#pragma once

#include <cstddef>

#include "github/HTTPTransport.h"

namespace vesk {

// The production transport over libcurl: one exchange per call on the calling thread, driven through the multi
// interface so that a stop request wakes it at once. TLS peers and host names are always verified; no redirect
// is followed; no cookie, credential, cache or other state is kept between requests or written to disk; only
// the request's own header fields are sent (curl's default Accept, Content-Type and Expect are suppressed).
// Stateless: one value may serve every thread.
class CurlTransport final : public HTTPTransport {
public:
    static constexpr std::size_t kDefaultMaxReplyBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

    // Replies whose body exceeds `maxReplyBytes` fail as malformedResponse.
    explicit CurlTransport(std::size_t maxReplyBytes = kDefaultMaxReplyBytes);

    HTTPReply send(const HTTPRequest& request, std::stop_token stop) override;

    // Whether a header field may be sent: a non-empty token as name and a value without control characters.
    static bool isSendableHeader(std::string_view name, std::string_view value);

private:
    std::size_t maxReplyBytes_;
};

} // namespace vesk
