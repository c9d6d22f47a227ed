#include "support/FakeGitHub.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>

#include <httplib.h>
#include <zlib.h>

#include "text/Text.h"

namespace vesk::testing {

namespace {

// Fields the server library adds to a request itself, and fields the protocol needs.
bool isPseudoField(std::string_view name)
{
    static const std::set<std::string> pseudo {"remote_addr", "remote_port", "local_addr", "local_port"};
    return pseudo.contains(text::asciiLowercased(name));
}

bool isProtocolField(std::string_view name)
{
    const auto lower = text::asciiLowercased(name);
    return lower == "host" || lower == "content-length";
}

std::string_view hostName(FakeGitHub::Host host)
{
    return host == FakeGitHub::Host::api ? "API" : "web";
}

// The server's own thread pool, counting the connections it is handed (one task per accepted connection).
class CountingTaskQueue final : public httplib::TaskQueue {
public:
    explicit CountingTaskQueue(std::atomic<std::size_t>& count)
        : pool_(CPPHTTPLIB_THREAD_POOL_COUNT)
        , count_(count)
    { }
    void enqueue(std::function<void()> task) override
    {
        ++count_;
        pool_.enqueue(std::move(task));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    std::atomic<std::size_t>& count_;
};

} // namespace

struct FakeGitHub::Listener {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::atomic<std::size_t> connections {0};
};

std::optional<std::string> FakeGitHub::Request::header(std::string_view name) const
{
    const auto wanted = text::asciiLowercased(name);
    for (const auto& [key, value] : headers)
        if (text::asciiLowercased(key) == wanted)
            return value;
    return std::nullopt;
}

FakeGitHub::Reply FakeGitHub::Reply::json(std::string body, std::int64_t status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeGitHub::Reply FakeGitHub::Reply::gzipped(std::string encoded)
{
    Reply reply;
    reply.body = std::move(encoded);
    reply.headers = {{"Content-Encoding", "gzip"}};
    // A type the server library does not compress again.
    reply.contentType = "application/octet-stream";
    return reply;
}

std::string FakeGitHub::gzip(std::string_view bytes)
{
    z_stream stream {};
    // 15 window bits plus 16: a gzip wrapper rather than zlib's own.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start");
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress");
    return out;
}

FakeGitHub::Reply FakeGitHub::Reply::html(std::string body, std::int64_t status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

FakeGitHub::Reply FakeGitHub::Reply::withStatus(std::int64_t status)
{
    Reply reply;
    reply.status = status;
    return reply;
}

HTTPHeaders FakeGitHub::apiHeaders(std::string_view token)
{
    return {{"Authorization", "Bearer " + std::string(token)}, {"Accept", "application/vnd.github+json"},
        {"X-GitHub-Api-Version", "2022-11-28"}, {"User-Agent", "Veskograph"}};
}

HTTPHeaders FakeGitHub::webHeaders()
{
    return {{"User-Agent", "Veskograph"}, {"Accept", "text/html"}};
}

HTTPHeaders FakeGitHub::transportHeaders()
{
    return {{"Accept-Encoding", "gzip"}};
}

FakeGitHub::FakeGitHub()
    : clock_(&currentInstant)
{
    for (const auto host : {Host::api, Host::web}) {
        auto listener = std::make_unique<Listener>();
        auto handler = [this, host](const httplib::Request& request, httplib::Response& response) {
            serve(host, request, response);
        };
        listener->server.Get(".*", handler);
        listener->server.Post(".*", handler);
        listener->server.Put(".*", handler);
        listener->server.Patch(".*", handler);
        listener->server.Delete(".*", handler);
        listener->server.Options(".*", handler);
        // Connections stay open between requests, as GitHub's do, so that tests can see a client reuse them.
        listener->server.set_keep_alive_max_count(100000);
        listener->server.set_keep_alive_timeout(30);
        // Small replies go out at once instead of waiting for the client's delayed acknowledgement.
        listener->server.set_tcp_nodelay(true);
        listener->server.new_task_queue
            = [counter = &listener->connections] { return new CountingTaskQueue(*counter); };
        listener->port = listener->server.bind_to_any_port("127.0.0.1");
        if (listener->port <= 0)
            throw std::runtime_error("the fake GitHub server could not bind to 127.0.0.1");
        // The socket listens from here on; connections wait in its backlog until the thread accepts them.
        listener->thread = std::thread([server = &listener->server] { server->listen_after_bind(); });
        // stop() only reaches a server that is already running; until then it would be lost.
        while (!listener->server.is_running())
            std::this_thread::yield();
        (host == Host::api ? api_ : web_) = std::move(listener);
    }
}

FakeGitHub::~FakeGitHub()
{
    release();
    for (auto* listener : {api_.get(), web_.get()}) {
        listener->server.stop();
        if (listener->thread.joinable())
            listener->thread.join();
    }
}

std::size_t FakeGitHub::connectionCount(Host host) const
{
    return (host == Host::api ? api_ : web_)->connections.load();
}

int FakeGitHub::port(Host host) const
{
    return (host == Host::api ? api_ : web_)->port;
}

std::string FakeGitHub::baseURL(Host host) const
{
    return "http://127.0.0.1:" + std::to_string(port(host));
}

void FakeGitHub::on(Host host, const std::string& method, const std::string& path, Reply reply)
{
    queue(host, method, path, {std::move(reply)});
}

void FakeGitHub::on(Host host, const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    routes_[{host, method, path}] = Route {{}, 0, std::move(handler)};
}

void FakeGitHub::queue(Host host, const std::string& method, const std::string& path, std::vector<Reply> replies)
{
    std::lock_guard lock(mutex_);
    routes_[{host, method, path}] = Route {std::move(replies), 0, nullptr};
}

void FakeGitHub::forget(Host host, const std::string& method, const std::string& path)
{
    const RouteKey key {host, method, path};
    std::unique_lock lock(mutex_);
    routes_.erase(key);
    changed_.wait(lock, [&] { return calling_.count(key) == 0; });
}

void FakeGitHub::setClock(std::function<Instant()> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

Instant FakeGitHub::now() const
{
    std::function<Instant()> clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    return clock();
}

std::vector<FakeGitHub::Request> FakeGitHub::requests() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<FakeGitHub::Request> FakeGitHub::requests(Host host) const
{
    auto all = requests();
    std::erase_if(all, [host](const Request& request) { return request.host != host; });
    return all;
}

std::size_t FakeGitHub::requestCount() const
{
    std::lock_guard lock(mutex_);
    return log_.size();
}

void FakeGitHub::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

bool FakeGitHub::waitForRequests(std::size_t count) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return log_.size() >= count; });
}

void FakeGitHub::release()
{
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

FakeGitHub::Reply FakeGitHub::replyFor(const Request& request)
{
    const RouteKey key {request.host, request.method, request.path};
    Handler handler;
    Reply reply = Reply::json(R"({"message":"Not Found"})", 404);
    {
        std::lock_guard lock(mutex_);
        const auto it = routes_.find(key);
        if (it != routes_.end()) {
            auto& route = it->second;
            if (route.handler) {
                handler = route.handler;
                ++calling_[key];
            } else if (!route.replies.empty()) {
                reply = route.replies[std::min(route.next, route.replies.size() - 1)];
                ++route.next;
            }
        }
    }
    if (!handler)
        return reply;
    // Handlers run without the lock so that they may read the log or the clock; forget() waits for them.
    struct Called {
        FakeGitHub& server;
        const RouteKey& key;
        ~Called()
        {
            {
                std::lock_guard lock(server.mutex_);
                if (--server.calling_[key] == 0)
                    server.calling_.erase(key);
            }
            server.changed_.notify_all();
        }
    } called {*this, key};
    return handler(request);
}

void FakeGitHub::serve(Host host, const httplib::Request& incoming, httplib::Response& response)
{
    Request request;
    request.host = host;
    request.method = incoming.method;
    request.path = incoming.path;
    request.target = incoming.target;
    for (const auto& [key, value] : incoming.params)
        request.query.emplace(key, value);
    for (const auto& [key, value] : incoming.headers)
        if (!isPseudoField(key))
            request.headers.emplace_back(key, value);
    request.body = incoming.body;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(request);
    }
    changed_.notify_all();

    const Reply reply = replyFor(request);
    if (reply.hold) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return released_; });
        response.status = 503;
        return;
    }
    response.status = static_cast<int>(reply.status);
    for (const auto& [key, value] : reply.headers)
        response.set_header(key, value);
    if (reply.drip > Seconds {0}) {
        auto body = std::make_shared<std::string>(reply.body);
        response.set_chunked_content_provider(
            reply.contentType, [this, body, interval = reply.drip](std::size_t offset, httplib::DataSink& sink) {
                std::unique_lock lock(mutex_);
                if (offset >= body->size() || changed_.wait_for(lock, interval, [&] { return released_; })) {
                    sink.done();
                    return true;
                }
                lock.unlock();
                sink.write(body->data() + offset, 1);
                return true;
            });
    } else if (reply.chunked) {
        auto body = std::make_shared<std::string>(reply.body);
        response.set_chunked_content_provider(reply.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
            constexpr std::size_t kChunk = 64 * 1024;
            if (offset < body->size()) {
                sink.write(body->data() + offset, std::min(kChunk, body->size() - offset));
            } else {
                sink.done();
            }
            return true;
        });
    } else if (!reply.body.empty() && reply.status != 204 && reply.status != 304) {
        // These statuses have no body: one sent anyway would be read as the start of the next reply.
        // The server library compresses text/* replies by itself when the request accepts gzip; the others (JSON
        // among them) are compressed here, so that every reply that can be comes compressed, once.
        const auto accepted = request.header("Accept-Encoding");
        const bool libraryCompresses = reply.contentType.rfind("text/", 0) == 0;
        if (accepted && accepted->find("gzip") != std::string::npos && !libraryCompresses
            && !response.has_header("Content-Encoding")) {
            response.set_header("Content-Encoding", "gzip");
            response.set_content(gzip(reply.body), reply.contentType);
        } else {
            response.set_content(reply.body, reply.contentType);
        }
    }
}

::testing::AssertionResult FakeGitHub::sentExactly(const Request& request, const HTTPHeaders& expected)
{
    std::multiset<std::pair<std::string, std::string>> sent;
    for (const auto& [name, value] : request.headers)
        if (!isProtocolField(name))
            sent.emplace(text::asciiLowercased(name), value);
    std::multiset<std::pair<std::string, std::string>> wanted;
    for (const auto& headers : {expected, transportHeaders()})
        for (const auto& [name, value] : headers)
            wanted.emplace(text::asciiLowercased(name), value);
    if (sent == wanted)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << request.method << " " << request.target << " to the " << hostName(request.host) << " host:";
    for (const auto& field : sent)
        if (!wanted.contains(field))
            failure << "\n  unexpected " << field.first << ": " << field.second;
    for (const auto& field : wanted)
        if (!sent.contains(field))
            failure << "\n  missing " << field.first << ": " << field.second;
    return failure;
}

::testing::AssertionResult FakeGitHub::everyRequestHasGitHubHeaders(std::string_view token) const
{
    for (const auto& request : requests()) {
        if (request.host == Host::web && request.header("Authorization"))
            return ::testing::AssertionFailure() << "an Authorization field reached the web host: " << request.target;
        auto result = sentExactly(request, request.host == Host::api ? apiHeaders(token) : webHeaders());
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

} // namespace vesk::testing
