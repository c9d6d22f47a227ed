#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "github/GitHubHosts.h"
#include "github/HTTPTransport.h"
#include "model/Instant.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace vesk::testing {

// A stand-in for GitHub on 127.0.0.1: one listener for the API host and one for the web host, each on a free
// port. Replies are scripted per host, method and path (a fixed reply, a queue of replies, or a handler that
// computes one); every request is logged with its header fields so tests can check exactly what was sent.
// Unscripted paths answer 404. As GitHub does, it keeps connections alive and compresses JSON and HTML replies
// with gzip for a request that accepts it (the server library's own encoding), and it counts connections. Safe to
// script and inspect from the test thread while requests are served.
class FakeGitHub {
public:
    enum class Host { api, web };

    struct Request {
        Host host = Host::api;
        std::string method;
        std::string path; // without the query
        std::string target; // path and query as sent
        std::map<std::string, std::string> query;
        HTTPHeaders headers; // as received, minus the server's own pseudo fields
        std::string body;

        std::optional<std::string> header(std::string_view name) const;
    };

    struct Reply {
        std::int64_t status = 200;
        HTTPHeaders headers;
        std::string body;
        std::string contentType = "application/json; charset=utf-8";
        // Sent with chunked transfer coding, so the client cannot know the size up front.
        bool chunked = false;
        // Never answered until release() or the end of the server (a silent server).
        bool hold = false;
        // Sent one byte at a time at this interval (a dripping server); until release() or the end of the server.
        Seconds drip {0};

        static Reply json(std::string body, std::int64_t status = 200);
        // `encoded` sent as it is with Content-Encoding: gzip, whatever the request accepts.
        static Reply gzipped(std::string encoded);
        static Reply html(std::string body, std::int64_t status = 200);
        static Reply withStatus(std::int64_t status);
    };

    using Handler = std::function<Reply(const Request&)>;

    // The gzip encoding of `bytes`.
    static std::string gzip(std::string_view bytes);

    // The header fields GitHub API requests carry, and those of profile-page requests.
    static HTTPHeaders apiHeaders(std::string_view token);
    static HTTPHeaders webHeaders();

    FakeGitHub();
    ~FakeGitHub();
    FakeGitHub(const FakeGitHub&) = delete;
    FakeGitHub& operator=(const FakeGitHub&) = delete;

    std::string baseURL(Host host) const;
    std::string apiBaseURL() const { return baseURL(Host::api); }
    std::string webBaseURL() const { return baseURL(Host::web); }
    // Both hosts, for a client under test.
    GitHubHosts hosts() const { return {apiBaseURL(), webBaseURL(), std::nullopt}; }
    int port(Host host) const;

    // The reply for every request to this path (replaces earlier scripting of the path).
    void on(Host host, const std::string& method, const std::string& path, Reply reply);
    // A handler for every request to this path.
    void on(Host host, const std::string& method, const std::string& path, Handler handler);
    // Replies served one per request, in order; the last one is repeated once the queue runs out.
    void queue(Host host, const std::string& method, const std::string& path, std::vector<Reply> replies);
    // Drops the path's scripting (it answers 404 again) and waits for the calls of its handler under way: what a
    // handler reaches calls this before it goes, as the server may still be serving a request a test left behind.
    void forget(Host host, const std::string& method, const std::string& path);

    // The clock handlers read (for rate-limit headers and the like); the test's fake clock can be shared here.
    void setClock(std::function<Instant()> clock);
    Instant now() const;

    // The log, in the order requests arrived.
    std::vector<Request> requests() const;
    std::vector<Request> requests(Host host) const;
    std::size_t requestCount() const;
    void clearLog();
    // Blocks until at least `count` requests have arrived (a guard ends the wait after a minute).
    bool waitForRequests(std::size_t count) const;
    // Lets held requests go (they then answer 503) and ends dripping replies.
    void release();

    // TCP connections the host accepted so far. Connections are kept alive between requests.
    std::size_t connectionCount(Host host) const;

    // The field the transport adds to every request: it accepts gzip-compressed replies.
    static HTTPHeaders transportHeaders();

    // Checks that a request carried exactly these fields and transportHeaders() (names without regard to case),
    // apart from those the protocol itself adds (Host, Content-Length).
    static ::testing::AssertionResult sentExactly(const Request& request, const HTTPHeaders& expected);
    // Checks every logged request: API requests carry apiHeaders(token), web requests webHeaders(), and no
    // Authorization ever reached the web host.
    ::testing::AssertionResult everyRequestHasGitHubHeaders(std::string_view token) const;

private:
    struct Route {
        std::vector<Reply> replies;
        std::size_t next = 0;
        Handler handler;
    };
    struct Listener;

    void serve(Host host, const httplib::Request& request, httplib::Response& response);
    Reply replyFor(const Request& request);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    using RouteKey = std::tuple<Host, std::string, std::string>;
    std::map<RouteKey, Route> routes_;
    std::map<RouteKey, std::size_t> calling_; // handler calls under way, by route
    std::vector<Request> log_;
    std::function<Instant()> clock_;
    bool released_ = false;
    std::unique_ptr<Listener> api_;
    std::unique_ptr<Listener> web_;
};

} // namespace vesk::testing
