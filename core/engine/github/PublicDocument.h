#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "github/HTTPTransport.h"

namespace vesk {

// One GET of a small public document outside GitHub's API (the update feed), over the same transport: no
// token, no cookie, only User-Agent and Accept: application/json. The body of a 200 reply; none for any other
// status and for every network failure. A stop request throws Cancelled. Give it a transport whose reply cap
// suits the document (CurlTransport's maxReplyBytes).
std::optional<std::string> fetchPublicDocument(
    HTTPTransport& transport, const std::string& url, std::stop_token stop, Seconds timeout = Seconds {30});

} // namespace vesk
