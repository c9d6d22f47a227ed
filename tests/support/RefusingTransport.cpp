#include "support/RefusingTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace vesk::testing {

RefusingTransport::RefusingTransport(std::shared_ptr<HTTPTransport> inner)
    : inner_(std::move(inner))
{
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot reserve a loopback port");
    port_ = ntohs(address.sin_port);
}

RefusingTransport::~RefusingTransport()
{
    if (socket_ >= 0)
        ::close(socket_);
}

void RefusingTransport::refuseFrom(std::size_t first)
{
    refuseFrom_ = first == never ? never : sent_ + first;
}

HTTPReply RefusingTransport::send(const HTTPRequest& request, std::stop_token stop)
{
    const std::size_t index = sent_++;
    if (index < refuseFrom_)
        return inner_->send(request, stop);
    // Same path and query, to the port that answers nobody.
    HTTPRequest refused = request;
    const auto authority = refused.url.find("//");
    const auto path = refused.url.find('/', authority == std::string::npos ? 0 : authority + 2);
    refused.url
        = "http://127.0.0.1:" + std::to_string(port_) + (path == std::string::npos ? "" : refused.url.substr(path));
    return inner_->send(refused, stop);
}

} // namespace vesk::testing
