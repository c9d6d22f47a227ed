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
        s.name = "org.veskograph.Veskograph.GenericPassword";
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

} // namespace

SecretStore::Lookup KeyringSecretStore::find(std::string_view service, std::string_view account)
{
    GHashTable* attributes = attributesOf(service, account);
    ErrorHolder error;
    SecretValue* value = secret_password_lookupv_binary_sync(schema(), attributes, nullptr, error.out());
    g_hash_table_unref(attributes);
    if (error.error != nullptr)
        return {statusOf(error.error), std::nullopt, reasonOf(error.error, "read the token")};
    if (value == nullptr)
        return {Status::notFound, std::nullopt, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    Lookup found {Status::success, std::string(bytes, length), {}};
    secret_value_unref(value);
    return found;
}

SecretStore::Result KeyringSecretStore::add(std::string_view service, std::string_view account, std::string_view secret)
{
    // The keyring replaces an item with the same attributes; an add must never overwrite one.
    const auto existing = find(service, account);
    if (existing.status == Status::success)
        return {Status::duplicate, "The keyring already holds an item for this token."};
    if (existing.status != Status::notFound)
        return {existing.status, existing.reason};

    GHashTable* attributes = attributesOf(service, account);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    const std::string label(service); // what a keyring manager lists, and what the user searches for
    ErrorHolder error;
    const gboolean stored = secret_password_storev_binary_sync(
        schema(), attributes, SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, error.out());
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    if (error.error != nullptr)
        return failure(error.error, "store the token");
    if (!stored)
        return {Status::failed, "The keyring refused to store the token."};
    return {};
}

SecretStore::Result KeyringSecretStore::remove(std::string_view service, std::string_view account)
{
    GHashTable* attributes = attributesOf(service, account);
    ErrorHolder error;
    const gboolean removed = secret_password_clearv_sync(schema(), attributes, nullptr, error.out());
    g_hash_table_unref(attributes);
    if (error.error != nullptr)
        return failure(error.error, "delete the token");
    if (!removed)
        return {Status::notFound, {}};
    return {};
}

SecretStore::Result KeyringSecretStore::removeAny(std::string_view service)
{
    // One item per call, as the caller counts its calls; a plain clear would remove every match at once.
    GHashTable* attributes = attributesOf(service, std::nullopt);
    ErrorHolder error;
    GList* items = secret_service_search_sync(nullptr, schema(), attributes, SECRET_SEARCH_NONE, nullptr, error.out());
    g_hash_table_unref(attributes);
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
