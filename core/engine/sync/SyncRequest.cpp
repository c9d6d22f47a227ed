/*
 * Both constructors end in the vector one, so its token filter covers the single optional token as
 * well.
 */
#include "sync/SyncRequest.h"

#include <algorithm>

namespace vesk {

SyncRequest::SyncRequest(
    std::string login, std::vector<AccessToken> tokens, TimeZone timeZone, Instant now, std::int64_t historyDays)
    : login_(std::move(login))
    , tokens_(std::move(tokens))
    , timeZone_(std::move(timeZone))
    , now_(now)
    , historyDays_(historyDays)
{
    // Survivors keep their order: the values "x", "", "y" leave "x", "y". A value made of spaces
    // is not empty and stays.
    std::erase_if(tokens_, [](const AccessToken& token) { return token.value().empty(); });
}

SyncRequest::SyncRequest(std::string login, const std::optional<std::string>& token, TimeZone timeZone, Instant now,
    std::int64_t historyDays)
    : SyncRequest(std::move(login),
        token ? std::vector<AccessToken> {AccessToken(kDefaultTokenID, *token)} : std::vector<AccessToken> {},
        std::move(timeZone), now, historyDays)
{ }

} // namespace vesk
