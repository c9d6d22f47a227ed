#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/AccessToken.h"
#include "model/Instant.h"
#include "model/TimeZone.h"

namespace vesk {

// What one sync is asked to do. Tokens keep the caller's order; those with an empty value are left out.
class SyncRequest {
public:
    static constexpr const char* kDefaultTokenID = "default";

    SyncRequest(
        std::string login, std::vector<AccessToken> tokens, TimeZone timeZone, Instant now, std::int64_t historyDays);
    // At most one token, saved under the id "default".
    SyncRequest(std::string login, const std::optional<std::string>& token, TimeZone timeZone, Instant now,
        std::int64_t historyDays);

    // Only the fallback of the account resolution; the token owners come first.
    const std::string& login() const { return login_; }
    const std::vector<AccessToken>& tokens() const { return tokens_; }
    // The zone in which calendar days are counted.
    const TimeZone& timeZone() const { return timeZone_; }
    // The instant the whole sync treats as now, for every comparison and every cache write.
    Instant now() const { return now_; }
    // How many days before the day containing `now` the history starts.
    std::int64_t historyDays() const { return historyDays_; }

private:
    std::string login_;
    std::vector<AccessToken> tokens_;
    TimeZone timeZone_;
    Instant now_;
    std::int64_t historyDays_;
};

} // namespace vesk
