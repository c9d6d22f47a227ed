#include "platform/KeyringSecretStore.h"

#include <cstring>
#include <string>

#include <gio/gio.h>
#include <libsecret/secret.h>

namespace vesk {
namespace {

const SecretSchema* schema()
{
    static const SecretSchema instance = [] {
        SecretSchema s;
        std::memset(&s, 0, sizeof s);
        s.name = KeyringSecretStore::kSchemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "service";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "account";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &instance;
}

struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder()
    {
        if (error != nullptr)
            g_error_free(error);
    }
    GError** out() { return &error; }
};

// A missing service, a missing bus and a service that cannot be started all mean that no keyring answers.
bool meansUnavailable(const GError* error)
{
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            return true;
        default:
            return false;
        }
    }
    // Connecting to the session bus itself failed.
    return error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR;
}

SecretStore::Status statusOf(const GError* error)
{
    return meansUnavailable(error) ? SecretStore::Status::unavailable : SecretStore::Status::failed;
}

std::string reasonOf(const GError* error, const char* doing)
{
    if (meansUnavailable(error))
        return std::string("No keyring is available: no Secret Service (org.freedesktop.secrets) answers on the "
                           "session bus. Start your desktop's keyring and try again. (")
            + error->message + ")";
    return std::string("The keyring refused to ") + doing + " (" + error->message + ").";
}

SecretStore::Result failure(const GError* error, const char* doing)
{
    return {statusOf(error), reasonOf(error, doing)};
}

GHashTable* attributesOf(std::string_view service, std::optional<std::string_view> account)
{
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("service"), g_strndup(service.data(), service.size()));
    if (account)
        g_hash_table_insert(table, g_strdup("account"), g_strndup(account->data(), account->size()));
    return table;
}

struct Attributes {
    GHashTable* table;
    Attributes(std::string_view service, std::optional<std::string_view> account)
        : table(attributesOf(service, account))
    { }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

// One connection to the Secret Service on the session bus, by its well-known name, for one operation. The
// library's own entry points pick a backend from the environment (SECRET_BACKEND=file writes to a file
// instead) and are never used.
class Service {
public:
    Service()
        : proxy_(secret_service_open_sync(
            SECRET_TYPE_SERVICE, "org.freedesktop.secrets", SECRET_SERVICE_OPEN_SESSION, nullptr, error_.out()))
    { }
    ~Service()
    {
        if (proxy_ != nullptr)
            g_object_unref(proxy_);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    SecretService* proxy() const { return proxy_; }
    // Why there is no connection, when there is none.
    SecretStore::Result failure(const char* doing) const
    {
        if (error_.error != nullptr)
            return vesk::failure(error_.error, doing);
        return {SecretStore::Status::unavailable, "No keyring is available."};
    }

private:
    ErrorHolder error_; // before proxy_: opening the proxy fills it
    SecretService* proxy_;
};

SecretStore::Lookup lookUp(const Service& keyring, std::string_view service, std::string_view account)
{
    const Attributes attributes(service, account);
    ErrorHolder error;
    SecretValue* value = secret_service_lookup_sync(keyring.proxy(), schema(), attributes.table, nullptr, error.out());
    if (error.error != nullptr)
        return {statusOf(error.error), std::nullopt, reasonOf(error.error, "read the token")};
    if (value == nullptr)
        return {SecretStore::Status::notFound, std::nullopt, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    SecretStore::Lookup found {SecretStore::Status::success, std::string(bytes, length), {}};
    secret_value_unref(value);
    return found;
}

} // namespace

SecretStore::Lookup KeyringSecretStore::find(std::string_view service, std::string_view account)
{
    const Service keyring;
    if (keyring.proxy() == nullptr) {
        auto failed = keyring.failure("read the token");
        return {failed.status, std::nullopt, std::move(failed.reason)};
    }
    return lookUp(keyring, service, account);
}

SecretStore::Result KeyringSecretStore::add(std::string_view service, std::string_view account, std::string_view secret)
{
    const Service keyring;
    if (keyring.proxy() == nullptr)
        return keyring.failure("store the token");
    // The keyring replaces an item with the same attributes; an add must never overwrite one.
    const auto existing = lookUp(keyring, service, account);
    if (existing.status == Status::success)
        return {Status::duplicate, "The keyring already holds an item for this token."};
    if (existing.status != Status::notFound)
        return {existing.status, existing.reason};

    const Attributes attributes(service, account);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    const std::string label(service); // what a keyring manager lists, and what the user searches for
    ErrorHolder error;
    const gboolean stored = secret_service_store_sync(keyring.proxy(), schema(), attributes.table,
        SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, error.out());
    secret_value_unref(value);
    if (error.error != nullptr)
        return failure(error.error, "store the token");
    if (!stored)
        return {Status::failed, "The keyring refused to store the token."};
    return {};
}

SecretStore::Result KeyringSecretStore::remove(std::string_view service, std::string_view account)
{
    const Service keyring;
    if (keyring.proxy() == nullptr)
        return keyring.failure("delete the token");
    const Attributes attributes(service, account);
    ErrorHolder error;
    const gboolean removed
        = secret_service_clear_sync(keyring.proxy(), schema(), attributes.table, nullptr, error.out());
    if (error.error != nullptr)
        return failure(error.error, "delete the token");
    if (!removed)
        return {Status::notFound, {}};
    return {};
}

SecretStore::Result KeyringSecretStore::removeAny(std::string_view service)
{
    const Service keyring;
    if (keyring.proxy() == nullptr)
        return keyring.failure("delete the tokens");
    // One item per call, as the caller counts its calls; a plain clear would remove every match at once.
    const Attributes attributes(service, std::nullopt);
    ErrorHolder error;
    GList* items = secret_service_search_sync(
        keyring.proxy(), schema(), attributes.table, SECRET_SEARCH_NONE, nullptr, error.out());
    if (error.error != nullptr)
        return failure(error.error, "delete the tokens");
    if (items == nullptr)
        return {Status::notFound, {}};
    auto* item = static_cast<SecretItem*>(items->data);
    ErrorHolder deleteError;
    const gboolean deleted = secret_item_delete_sync(item, nullptr, deleteError.out());
    g_list_free_full(items, g_object_unref);
    if (deleteError.error != nullptr)
        return failure(deleteError.error, "delete the tokens");
    if (!deleted)
        return {Status::failed, "The keyring refused to delete the tokens."};
    return {};
}

} // namespace vesk
