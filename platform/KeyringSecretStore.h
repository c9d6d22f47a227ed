#pragma once

#include "platform/SecretStore.h"

namespace vesk {

// Items in the user's keyring over the Secret Service (libsecret), in the default collection, with the
// attributes "service" and "account". There is no fallback: without a Secret Service on the session bus
// every call answers unavailable.
class KeyringSecretStore final : public SecretStore {
public:
    Result add(std::string_view service, std::string_view account, std::string_view secret) override;
    Lookup find(std::string_view service, std::string_view account) override;
    Result remove(std::string_view service, std::string_view account) override;
    Result removeAny(std::string_view service) override;
};

} // namespace vesk
