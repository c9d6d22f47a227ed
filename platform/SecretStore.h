#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Generic-password items keyed by service and account, holding a secret's bytes and nothing else.
// Every call is synchronous and answers in the shape of Outcome, with the status its callers branch on beside
// the reason; texts in `reason` are for the user and never hold a secret.
class SecretStore {
public:
    enum class Status {
        success,
        notFound, // no item matches
        duplicate, // an item with this service and account exists already
        unavailable, // no secret service answers; nothing was stored anywhere
        failed, // the service refused
    };

    struct Result {
        Status status = Status::success;
        std::string reason;
        bool ok() const { return status == Status::success; }
    };

    struct Lookup {
        Status status = Status::success;
        std::optional<std::string> secret; // present exactly when status is success
        std::string reason;
        bool ok() const { return status == Status::success; }
    };

    virtual ~SecretStore() = default;

    // Adds a new item; an existing item with the same service and account is left alone and gives duplicate.
    virtual Result add(std::string_view service, std::string_view account, std::string_view secret) = 0;
    virtual Lookup find(std::string_view service, std::string_view account) = 0;
    // Removes the item of this service and account.
    virtual Result remove(std::string_view service, std::string_view account) = 0;
    // Removes one item of the service, whichever; notFound when none is left.
    virtual Result removeAny(std::string_view service) = 0;
};

} // namespace vesk
