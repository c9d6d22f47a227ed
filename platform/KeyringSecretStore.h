#pragma once

#include <string>

#include "model/BuildInfo.h"
#include "platform/SecretStore.h"

namespace vesk {

// Items in the user's keyring, in the default collection of the Secret Service (org.freedesktop.secrets) on
// the session bus, with the attributes "service" and "account". Every call talks to that service, whatever
// the environment says; there is no fallback: when it does not answer, every call answers unavailable.
//
// The service is reached through libsecret, loaded at the first call rather than at start; when it cannot be
// loaded, every call answers unavailable, saying so.
class KeyringSecretStore final : public SecretStore {
public:
    // The schema name the keyring records beside the attributes (its "xdg:schema" attribute).
    static constexpr const char* kSchemaName = VESK_APP_ID ".GenericPassword";
    static constexpr const char* kDefaultLibrary = "libsecret-1.so.0";

    // `library`: libsecret's file name, as the dynamic loader looks it up.
    explicit KeyringSecretStore(std::string library = kDefaultLibrary);

    Result add(std::string_view service, std::string_view account, std::string_view secret) override;
    Lookup find(std::string_view service, std::string_view account) override;
    Result remove(std::string_view service, std::string_view account) override;
    Result removeAny(std::string_view service) override;

private:
    std::string library_;
};

} // namespace vesk
