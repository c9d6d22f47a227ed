#include "github/CurlTransport.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <curl/curl.h>

#include "github/GitHubError.h"
#include "model/Cancelled.h"

namespace vesk {

namespace {

// How long one wait on the sockets may last before the stop token is looked at again; a stop request also
// wakes the wait at once through curl_multi_wakeup.
constexpr int kPollMillis = 100;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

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
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Owns one easy handle inside one multi handle and takes them apart in the order libcurl needs.
class Transfer {
public:
    Transfer()
        : multi_(curl_multi_init())
        , easy_(curl_easy_init())
    {
        if (multi_ == nullptr || easy_ == nullptr) {
            release();
            throw std::runtime_error("libcurl could not make a transfer");
        }
    }
    ~Transfer() { release(); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURLM* multi() const { return multi_; }
    CURL* easy() const { return easy_; }
    void attach()
    {
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            throw GitHubError::offline();
        attached_ = true;
    }

private:
    void release()
    {
        if (attached_)
            curl_multi_remove_handle(multi_, easy_);
        if (easy_ != nullptr)
            curl_easy_cleanup(easy_);
        if (multi_ != nullptr)
            curl_multi_cleanup(multi_);
        easy_ = nullptr;
        multi_ = nullptr;
    }

    CURLM* multi_;
    CURL* easy_;
    bool attached_ = false;
};

template <typename T>
void set(CURL* easy, CURLoption option, T value)
{
    if (curl_easy_setopt(easy, option, value) != CURLE_OK)
        throw std::runtime_error("libcurl refused an option");
}

} // namespace

CurlTransport::CurlTransport(std::size_t maxReplyBytes)
    : maxReplyBytes_(maxReplyBytes)
{
    initialiseCurlOnce();
}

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

    // Header fields are checked before anything is sent: a token holding a line break or another control
    // character must never reach a header.
    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    const auto append = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(headerList.get(), line.c_str());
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

    Exchange exchange;
    exchange.maxBody = maxReplyBytes_;
    Transfer transfer;
    CURL* easy = transfer.easy();

    const long timeoutMillis = std::max(1L, static_cast<long>(std::ceil(request.timeout.count() * 1000.0)));
    set(easy, CURLOPT_URL, request.url.c_str());
    set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_NOSIGNAL, 1L);
    set(easy, CURLOPT_FOLLOWLOCATION, 0L);
    set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    set(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    set(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMillis);
    // Idle time-out: fewer than one byte per second for the whole time-out ends the transfer.
    set(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, (timeoutMillis + 999) / 1000));
    set(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes_));
    set(easy, CURLOPT_HTTPHEADER, headerList.get());
    set(easy, CURLOPT_WRITEFUNCTION, &onBody);
    set(easy, CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
    set(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    set(easy, CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
    if (request.method == "GET") {
        set(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        set(easy, CURLOPT_POST, 1L);
        set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(easy, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        set(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            set(easy, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    transfer.attach();
    // Declared after the transfer so that it is gone (and any running callback finished) before the multi
    // handle is cleaned up.
    CURLM* multi = transfer.multi();
    std::stop_callback wake(stop, [multi] { curl_multi_wakeup(multi); });

    int running = 1;
    while (true) {
        if (stop.stop_requested())
            throw Cancelled();
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            throw GitHubError::offline();
        if (running == 0)
            break;
        if (curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr) != CURLM_OK)
            throw GitHubError::offline();
    }
    if (stop.stop_requested())
        throw Cancelled();

    CURLcode result = CURLE_OK;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            result = message->data.result;

    if (exchange.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw GitHubError::malformedResponse();
    if (result != CURLE_OK)
        throw GitHubError::offline();

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status <= 0)
        throw GitHubError::malformedResponse();
    return HTTPReply {std::move(exchange.body), HTTPResponse {status, std::move(exchange.headers)}};
}

} // namespace vesk
