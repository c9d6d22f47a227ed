#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "github/HTTPTransport.h"
#include "model/Instant.h"

namespace vesk {

// The production transport over libcurl: one exchange per call on the calling thread, driven through the multi
// interface so that a stop request wakes it at once. TLS peers and host names are always verified; no redirect
// is followed; no cookie, credential, cache or other state is kept between requests or written to disk; only
// the request's own header fields are sent, besides Accept-Encoding: gzip (curl's default Accept, Content-Type
// and Expect are suppressed). Replies may come compressed; the size cap applies to the decoded bytes.
//
// What it keeps between calls is one connection per host (scheme, host and port), so that a sync of many requests
// pays one TCP and TLS handshake per host: each host has its own curl handle, its options set afresh for every
// request, so that nothing of one request (its header fields, the token among them) carries over to the next.
// One value may serve every thread; a host's connection serves one request at a time, and a request that finds
// it busy opens a connection of its own.
//
// libcurl itself is loaded at the first request, not at start; when it cannot be loaded, every request fails
// as offline and the reason is written once to standard error.
class CurlTransport final : public HTTPTransport {
public:
    static constexpr std::size_t kDefaultMaxReplyBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxHeaderBytes = 256 * 1024;
    // Every request ends by this time after it started, however steadily its bytes arrive.
    static constexpr Seconds kDefaultDeadline {120};
    static constexpr const char* kDefaultLibrary = "libcurl.so.4";

    struct Options {
        // Replies whose decoded body exceeds this fail as malformedResponse.
        std::size_t maxReplyBytes = kDefaultMaxReplyBytes;
        // Past it the request fails as offline, as the idle time-out does.
        Seconds deadline = kDefaultDeadline;
        // The libcurl the requests go through, by the file name the dynamic loader looks up.
        std::string library = kDefaultLibrary;
    };

    explicit CurlTransport(std::size_t maxReplyBytes = kDefaultMaxReplyBytes);
    explicit CurlTransport(Options options);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    HTTPReply send(const HTTPRequest& request, std::stop_token stop) override;

    // Whether a header field may be sent: a non-empty token as name and a value without control characters.
    static bool isSendableHeader(std::string_view name, std::string_view value);

private:
    class Connection;
    class Connections;

    Options options_;
    std::unique_ptr<Connections> connections_;
};

} // namespace vesk
