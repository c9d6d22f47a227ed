#pragma once

namespace vesk::testing {

// A loopback TCP port that refuses every connection for as long as this lives: bound, never listening, and
// without SO_REUSEADDR, so no other socket can take it meanwhile. A port found free and let go again may be
// taken by any program before it is used.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

} // namespace vesk::testing
