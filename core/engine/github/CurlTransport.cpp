#include "github/CurlTransport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "github/CurlLibrary.h"
#include "github/GitHubError.h"
#include "model/Cancelled.h"

namespace vesk {

namespace {

// How long one wait on the sockets may last before the stop token is looked at again; a stop request also
// wakes the wait at once through curl_multi_wakeup.
constexpr int kPollMillis = 100;

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool hasHeader(const HTTPHeaders& headers, std::string_view name)
{
    HTTPResponse probe {0, headers};
    return probe.header(name).has_value();
}

struct Exchange {
    std::size_t maxBody = 0;
    bool tooLarge = false;
    std::size_t headerBytes = 0;
    std::string body;
    HTTPHeaders headers;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    if (length > exchange->maxBody - exchange->body.size()) {
        exchange->tooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    exchange->body.append(data, length);
    return length;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    exchange->headerBytes += length;
    if (exchange->headerBytes > CurlTransport::kMaxHeaderBytes) {
        exchange->tooLarge = true;
        return 0;
    }
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // A new response begins (after an interim 1xx): only the final one's fields count.
        exchange->headers.clear();
        return length;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return length;
    exchange->headers.emplace_back(std::string(line.substr(0, colon)), std::string(trimmed(line.substr(colon + 1))));
    return length;
}

struct SlistDeleter {
    const CurlLibrary* curl;
    void operator()(curl_slist* list) const { curl->slistFreeAll(list); }
};

std::string asciiLowercased(const char* text)
{
    std::string out(text == nullptr ? "" : text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The host a connection is kept for: scheme, host and port as libcurl reads the address, or nothing when it
// cannot read it (the request then fails on a connection of its own).
std::string hostKeyOf(const CurlLibrary& curl, const std::string& url)
{
    CURLU* parsed = curl.urlNew();
    if (parsed == nullptr)
        return {};
    std::string key;
    if (curl.urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl.urlGet(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
            && curl.urlGet(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK
            && curl.urlGet(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            key = asciiLowercased(scheme) + "://" + asciiLowercased(host) + ":" + port;
        curl.free(scheme);
        curl.free(host);
        curl.free(port);
    }
    curl.urlCleanup(parsed);
    return key;
}

// Moves a transfer through its multi handle until it ends, waking at once when `stop` is requested.
void perform(const CurlLibrary& curl, CURLM* multi, std::stop_token stop)
{
    std::stop_callback wake(stop, [&curl, multi] { curl.multiWakeup(multi); });
    int running = 1;
    while (true) {
        if (stop.stop_requested())
            throw Cancelled();
        if (curl.multiPerform(multi, &running) != CURLM_OK)
            throw GitHubError::offline();
        if (running == 0)
            break;
        if (curl.multiPoll(multi, nullptr, 0, kPollMillis, nullptr) != CURLM_OK)
            throw GitHubError::offline();
    }
    if (stop.stop_requested())
        throw Cancelled();
}

} // namespace

// One easy handle inside its own multi handle. The multi handle holds the live connection between requests, the
// easy handle the TLS session; curl_easy_reset before each request clears every option and keeps those two.
class CurlTransport::Connection {
public:
    explicit Connection(const CurlLibrary& curl)
        : curl_(curl)
        , multi_(curl.multiInit())
        , easy_(curl.easyInit())
    {
        if (multi_ == nullptr || easy_ == nullptr) {
            release();
            throw std::runtime_error("libcurl could not make a transfer");
        }
    }
    ~Connection() { release(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    CURLM* multi() const { return multi_; }
    CURL* easy() const { return easy_; }

    // Sets one option of the next request.
    template <typename T>
    void set(CURLoption option, T value)
    {
        if (curl_.easySetopt(easy_, option, value) != CURLE_OK)
            throw std::runtime_error("libcurl refused an option");
    }

    // Adds the easy handle to the multi handle for one transfer, and takes it out again at the end of scope.
    class Attached {
    public:
        explicit Attached(Connection& connection)
            : connection_(connection)
        {
            if (connection.curl_.multiAddHandle(connection.multi_, connection.easy_) != CURLM_OK)
                throw GitHubError::offline();
        }
        ~Attached() { connection_.curl_.multiRemoveHandle(connection_.multi_, connection_.easy_); }
        Attached(const Attached&) = delete;
        Attached& operator=(const Attached&) = delete;

    private:
        Connection& connection_;
    };

private:
    void release()
    {
        if (easy_ != nullptr)
            curl_.easyCleanup(easy_);
        if (multi_ != nullptr)
            curl_.multiCleanup(multi_);
        easy_ = nullptr;
        multi_ = nullptr;
    }

    const CurlLibrary& curl_;
    CURLM* multi_;
    CURL* easy_;
};

// The idle connections, one per host at most, the least recently used given up first beyond a handful of hosts.
class CurlTransport::Connections {
public:
    std::unique_ptr<Connection> take(const CurlLibrary& curl, const std::string& key)
    {
        if (!key.empty()) {
            std::lock_guard lock(mutex_);
            for (auto it = idle_.begin(); it != idle_.end(); ++it) {
                if (it->first == key) {
                    auto connection = std::move(it->second);
                    idle_.erase(it);
                    return connection;
                }
            }
        }
        return std::make_unique<Connection>(curl);
    }

    // Keeps the connection for the host's next request, unless another one is kept for it already.
    void giveBack(const std::string& key, std::unique_ptr<Connection> connection)
    {
        if (key.empty())
            return;
        std::unique_ptr<Connection> surplus;
        std::lock_guard lock(mutex_);
        const bool kept
            = std::any_of(idle_.begin(), idle_.end(), [&](const auto& entry) { return entry.first == key; });
        if (kept) {
            surplus = std::move(connection);
            return;
        }
        idle_.emplace_back(key, std::move(connection));
        if (idle_.size() > kMaxHosts) {
            surplus = std::move(idle_.front().second);
            idle_.erase(idle_.begin());
        }
    }

private:
    static constexpr std::size_t kMaxHosts = 4;

    std::mutex mutex_;
    std::vector<std::pair<std::string, std::unique_ptr<Connection>>> idle_; // oldest first
};

CurlTransport::CurlTransport(std::size_t maxReplyBytes)
    : CurlTransport(Options {maxReplyBytes, kDefaultDeadline})
{ }

CurlTransport::CurlTransport(Options options)
    : options_(std::move(options))
    , connections_(std::make_unique<Connections>())
{ }

CurlTransport::~CurlTransport() = default;

bool CurlTransport::isSendableHeader(std::string_view name, std::string_view value)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!isTokenChar(c))
            return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

HTTPReply CurlTransport::send(const HTTPRequest& request, std::stop_token stop)
{
    if (stop.stop_requested())
        throw Cancelled();
    if (!startsWithIgnoringCase(request.url, "https://") && !startsWithIgnoringCase(request.url, "http://"))
        throw GitHubError::malformedResponse();
    if (request.method.empty() || !isSendableHeader(request.method, ""))
        throw std::invalid_argument("not an HTTP method");

    const CurlLibrary& curl = SharedLibrary::table<CurlLibrary>(options_.library);
    if (!curl.isUsable())
        throw GitHubError::offline();

    // Header fields are checked before anything is sent: a token holding a line break or another control
    // character must never reach a header.
    std::unique_ptr<curl_slist, SlistDeleter> headerList(nullptr, SlistDeleter {&curl});
    const auto append = [&](const std::string& line) {
        curl_slist* grown = curl.slistAppend(headerList.get(), line.c_str());
        if (grown == nullptr)
            throw std::bad_alloc();
        headerList.release();
        headerList.reset(grown);
    };
    for (const auto& [name, value] : request.headers) {
        if (!isSendableHeader(name, value))
            throw GitHubError::unauthorized();
        // "Name:" would remove a field in libcurl's syntax; "Name;" sends it empty.
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // libcurl's own defaults would add fields the request did not ask for.
    for (const char* field : {"Accept", "Content-Type", "Expect"})
        if (!hasHeader(request.headers, field))
            append(std::string(field) + ":");

    const auto hostKey = hostKeyOf(curl, request.url);
    auto connection = connections_->take(curl, hostKey);
    // Whatever the outcome, the connection serves the host's next request (libcurl closes it first when this
    // exchange left it unusable).
    struct GiveBack {
        Connections& connections;
        const std::string& key;
        std::unique_ptr<Connection>& connection;
        ~GiveBack() { connections.giveBack(key, std::move(connection)); }
    } giveBack {*connections_, hostKey, connection};

    CURL* easy = connection->easy();
    curl.easyReset(easy);
    Exchange exchange;
    exchange.maxBody = options_.maxReplyBytes;

    const auto millis = [](Seconds time) { return std::max(1L, static_cast<long>(std::ceil(time.count() * 1000.0))); };
    const long timeoutMillis = millis(request.timeout);
    connection->set(CURLOPT_URL, request.url.c_str());
    connection->set(CURLOPT_PROTOCOLS_STR, "http,https");
    connection->set(CURLOPT_NOSIGNAL, 1L);
    connection->set(CURLOPT_FOLLOWLOCATION, 0L);
    connection->set(CURLOPT_SSL_VERIFYPEER, 1L);
    connection->set(CURLOPT_SSL_VERIFYHOST, 2L);
    connection->set(CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    connection->set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMillis);
    // Idle time-out: fewer than one byte per second for the whole time-out ends the transfer.
    connection->set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    connection->set(CURLOPT_LOW_SPEED_TIME, std::max(1L, (timeoutMillis + 999) / 1000));
    // The total deadline: a reply dripping in steadily ends too.
    connection->set(CURLOPT_TIMEOUT_MS, millis(options_.deadline));
    // Decoded bytes go through onBody, which holds them to the cap while they are being inflated.
    connection->set(CURLOPT_ACCEPT_ENCODING, "gzip");
    connection->set(CURLOPT_HTTPHEADER, headerList.get());
    connection->set(CURLOPT_WRITEFUNCTION, &onBody);
    connection->set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
    connection->set(CURLOPT_HEADERFUNCTION, &onHeader);
    connection->set(CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
    if (request.method == "GET") {
        connection->set(CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        connection->set(CURLOPT_POST, 1L);
        connection->set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        connection->set(CURLOPT_POSTFIELDS, request.body.data());
    } else {
        connection->set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            connection->set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            connection->set(CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    CURLcode result = CURLE_OK;
    {
        const Connection::Attached attached(*connection);
        perform(curl, connection->multi(), stop);
        int queued = 0;
        while (CURLMsg* message = curl.multiInfoRead(connection->multi(), &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
    }

    if (exchange.tooLarge)
        throw GitHubError::malformedResponse();
    if (result == CURLE_BAD_CONTENT_ENCODING)
        throw GitHubError::malformedResponse();
    if (result != CURLE_OK)
        throw GitHubError::offline();

    long status = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status <= 0)
        throw GitHubError::malformedResponse();
    return HTTPReply {std::move(exchange.body), HTTPResponse {status, std::move(exchange.headers)}};
}

} // namespace vesk
