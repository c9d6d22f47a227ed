#include "support/RefusingTransport.h"

#include <string>
#include <utility>

namespace vesk::testing {

RefusingTransport::RefusingTransport(std::shared_ptr<HTTPTransport> inner)
    : inner_(std::move(inner))
{ }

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
    refused.url = "http://127.0.0.1:" + std::to_string(refused_.port())
        + (path == std::string::npos ? "" : refused.url.substr(path));
    return inner_->send(refused, stop);
}

} // namespace vesk::testing
