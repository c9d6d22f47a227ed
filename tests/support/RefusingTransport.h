#pragma once

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <stop_token>

#include "github/HTTPTransport.h"
#include "support/RefusedPort.h"

namespace vesk::testing {

// A transport over another one that, from a chosen request on, sends every request to a loopback port that
// refuses connections: the network failing for real, from that step of a sync on. Requests are counted from 0
// in the order they are sent.
class RefusingTransport : public HTTPTransport {
public:
    static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

    explicit RefusingTransport(std::shared_ptr<HTTPTransport> inner);

    // Requests numbered `first` and later (counted from now) are refused; `never` lets all through again.
    void refuseFrom(std::size_t first);
    std::size_t sent() const { return sent_; }

    HTTPReply send(const HTTPRequest& request, std::stop_token stop) override;

private:
    std::shared_ptr<HTTPTransport> inner_;
    RefusedPort refused_;
    std::atomic<std::size_t> sent_ {0};
    std::atomic<std::size_t> refuseFrom_ {never};
};

} // namespace vesk::testing
