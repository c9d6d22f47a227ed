/*
 * Finds, adds and deletes secrets in the desktop's keyring, keyed by a service and an account,
 * over the Secret Service on the session bus. Each public method opens a Service of its own, gives
 * up with its failure() when proxy() is null, and otherwise builds Attributes and calls libsecret
 * through the function table in SecretLibrary. An error lands in an ErrorHolder and leaves as a
 * status with a reason, which tells a keyring that does not answer from one that refused. The
 * calls are synchronous, so the calling thread waits for the keyring.
 */
#include "platform/KeyringSecretStore.h"

#include <cstring>
#include <string>

#include <gio/gio.h>
#include <libsecret/secret.h>

#include "model/SharedLibrary.h"
#include "text/Text.h"

namespace vesk {
namespace {

// The libsecret functions the store calls, and the GLib ones it needs beside them (found through libsecret,
// which links GLib and GIO), as (member, function) pairs.
#define VESK_SECRET_FUNCTIONS(X)                                                                                       \
    X(serviceGetType, secret_service_get_type)                                                                         \
    X(serviceOpen, secret_service_open_sync)                                                                           \
    X(serviceLookup, secret_service_lookup_sync)                                                                       \
    X(serviceStore, secret_service_store_sync)                                                                         \
    X(serviceClear, secret_service_clear_sync)                                                                         \
    X(serviceSearch, secret_service_search_sync)                                                                       \
    X(itemDelete, secret_item_delete_sync)                                                                             \
    X(valueNew, secret_value_new)                                                                                      \
    X(valueGet, secret_value_get)                                                                                      \
    X(valueUnref, secret_value_unref)                                                                                  \
    X(errorFree, g_error_free)                                                                                         \
    X(dbusErrorQuark, g_dbus_error_quark)                                                                              \
    X(ioErrorQuark, g_io_error_quark)                                                                                  \
    X(spawnErrorQuark, g_spawn_error_quark)                                                                            \
    X(hashTableNewFull, g_hash_table_new_full)                                                                         \
    X(hashTableInsert, g_hash_table_insert)                                                                            \
    X(hashTableUnref, g_hash_table_unref)                                                                              \
    X(strHash, g_str_hash)                                                                                             \
    X(strEqual, g_str_equal)                                                                                           \
    X(strdup, g_strdup)                                                                                                \
    X(strndup, g_strndup)                                                                                              \
    X(free, g_free)                                                                                                    \
    X(objectUnref, g_object_unref)                                                                                     \
    X(listFreeFull, g_list_free_full)

// libsecret, loaded at the first keyring call rather than linked, so that a start maps neither it nor GIO,
// GObject and gcrypt behind it.
struct SecretLibrary {
// decltype takes the exact type from the library's header without using the function, so the
// program gets a checked signature but no link dependency.
#define VESK_SECRET_MEMBER(member, function) decltype(&::function) member = nullptr;
    VESK_SECRET_FUNCTIONS(VESK_SECRET_MEMBER)
#undef VESK_SECRET_MEMBER
    // Empty when the library and every function were found.
    std::string problem;

    explicit SecretLibrary(SharedLibrary& library)
    {
#define VESK_SECRET_RESOLVE(member, function) library.resolve(member, #function);
        // The same list expands here as for the members, so a function added to it is both
        // declared and looked up. The problem is read after the last lookup and so covers them
        // all.
        VESK_SECRET_FUNCTIONS(VESK_SECRET_RESOLVE)
#undef VESK_SECRET_RESOLVE
        problem = library.problem();
    }
};

// Built once, at the first call, and static because libsecret is handed a pointer to it.
const SecretSchema* schema()
{
    static const SecretSchema instance = [] {
        SecretSchema s;
        // The zeroed entries after the two attributes have a null name, which is how libsecret
        // finds the end of the list.
        std::memset(&s, 0, sizeof s);
        s.name = KeyringSecretStore::kSchemaName;
        // Without flags the schema's name takes part in matching too, so an item that another
        // program stored under the same attributes but another schema is not found.
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "service";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "account";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &instance;
}

// Owns the GError of one call and frees it on every way out. GLib expects the pointer to be null
// when a call starts, so a holder that may already be filled must not be passed to another call.
struct ErrorHolder {
    const SecretLibrary& secret;
    GError* error = nullptr;
    explicit ErrorHolder(const SecretLibrary& library)
        : secret(library)
    { }
    ~ErrorHolder()
    {
        if (error != nullptr)
            secret.errorFree(error);
    }
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;
    GError** out() { return &error; }
};

// A missing service, a missing bus and a service that cannot be started all mean that no keyring answers.
bool meansUnavailable(const SecretLibrary& secret, const GError* error)
{
    // The domain is compared before the code, since codes are plain numbers that mean something
    // else in another domain.
    if (error->domain == secret.dbusErrorQuark()) {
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
        // Any other bus error, such as access denied, counts as a refusal by something that did
        // answer, and failure() turns it into the failed status.
        default:
            return false;
        }
    }
    // Connecting to the session bus itself failed.
    return error->domain == secret.ioErrorQuark() || error->domain == secret.spawnErrorQuark();
}

constexpr const char* kUnavailable = "No keyring is available";

// The phrase in doing completes a sentence: "read the token" gives "The keyring refused to read
// the token (...)." It is left out when no keyring answers, as nothing was refused then.
std::string reasonOf(const SecretLibrary& secret, const GError* error, const char* doing)
{
    if (meansUnavailable(secret, error))
        return std::string(kUnavailable)
            + ": no Secret Service (org.freedesktop.secrets) answers on the session bus. Start your desktop's "
              "keyring and try again. ("
            + text::validUtf8(error->message) + ")";
    return std::string("The keyring refused to ") + doing + " (" + text::validUtf8(error->message) + ").";
}

SecretStore::Result failure(const SecretLibrary& secret, const GError* error, const char* doing)
{
    // Status and text rest on the same test, so the reason shown cannot contradict the status the
    // caller acts on.
    return {meansUnavailable(secret, error) ? SecretStore::Status::unavailable : SecretStore::Status::failed,
        reasonOf(secret, error, doing)};
}

// The attributes of one item or search, in a table that owns copies of them (libsecret may keep a reference).
class Attributes {
public:
    // Without an account the table holds the service alone and so matches that service's items for
    // every account, which is what removeAny() searches for.
    Attributes(const SecretLibrary& secret, std::string_view service, std::optional<std::string_view> account)
        : secret_(secret)
        , table_(secret.hashTableNewFull(secret.strHash, secret.strEqual, secret.free, secret.free))
    {
        // Even the fixed key is copied, because the table frees its keys as well as its values.
        // strndup takes the length, since a string_view need not end in a zero byte.
        secret.hashTableInsert(table_, secret.strdup("service"), secret.strndup(service.data(), service.size()));
        if (account)
            secret.hashTableInsert(table_, secret.strdup("account"), secret.strndup(account->data(), account->size()));
    }
    ~Attributes() { secret_.hashTableUnref(table_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    GHashTable* table() const { return table_; }

private:
    const SecretLibrary& secret_;
    GHashTable* table_;
};

// One connection to the Secret Service on the session bus, by its well-known name, for one operation, through
// libsecret (loaded by the first operation of the program). The library's own entry points pick a backend from
// the environment (SECRET_BACKEND=file writes to a file instead) and are never used.
class Service {
public:
    // A failed connection leaves proxy_ null rather than throwing, so callers must test proxy()
    // before they use it. When the library has a problem, none of its functions is called, as
    // their pointers may be null. Opening the session here brings a failure to set up the transfer
    // of secrets to light before any operation starts.
    explicit Service(const std::string& library)
        : secret_(SharedLibrary::table<SecretLibrary>(library))
        , error_(secret_)
        , proxy_(secret_.problem.empty() ? secret_.serviceOpen(secret_.serviceGetType(), "org.freedesktop.secrets",
                     SECRET_SERVICE_OPEN_SESSION, nullptr, error_.out())
                                         : nullptr)
    { }
    ~Service()
    {
        if (proxy_ != nullptr)
            secret_.objectUnref(proxy_);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    const SecretLibrary& library() const { return secret_; }
    SecretService* proxy() const { return proxy_; }
    // Why there is no connection, when there is none.
    SecretStore::Result failure(const char* doing) const
    {
        // The load problem is tested first: with the library incomplete no connection was tried,
        // and there is no GError to explain.
        if (!secret_.problem.empty())
            return {SecretStore::Status::unavailable, std::string(kUnavailable) + ": " + secret_.problem + "."};
        // Qualified because this member function hides the free function of the same name.
        if (error_.error != nullptr)
            return vesk::failure(secret_, error_.error, doing);
        // Covers a null proxy that came without an error, so that the caller still gets a reason.
        return {SecretStore::Status::unavailable, std::string(kUnavailable) + "."};
    }

private:
    const SecretLibrary& secret_;
    ErrorHolder error_; // before proxy_: opening the proxy fills it
    SecretService* proxy_;
};

// Takes an open connection instead of making one, so that add() can look for an existing item and
// store the new one over the same connection.
SecretStore::Lookup lookUp(const Service& keyring, std::string_view service, std::string_view account)
{
    const SecretLibrary& secret = keyring.library();
    const Attributes attributes(secret, service, account);
    ErrorHolder error(secret);
    SecretValue* value = secret.serviceLookup(keyring.proxy(), schema(), attributes.table(), nullptr, error.out());
    // Tested before the null value: a failed lookup returns null as well, and taken for notFound
    // it would let add() go on to store.
    if (error.error != nullptr) {
        auto failed = failure(secret, error.error, "read the token");
        return {failed.status, std::nullopt, std::move(failed.reason)};
    }
    if (value == nullptr)
        return {SecretStore::Status::notFound, std::nullopt, {}};
    gsize length = 0;
    const gchar* bytes = secret.valueGet(value, &length);
    // The bytes belong to the value, so they are copied out before it is released. The explicit
    // length also keeps a secret that holds zero bytes whole.
    SecretStore::Lookup found {SecretStore::Status::success, std::string(bytes, length), {}};
    secret.valueUnref(value);
    return found;
}

} // namespace

// Just keeps the library's name; a missing library or keyring shows in the result of the first
// operation, not here.
KeyringSecretStore::KeyringSecretStore(std::string library)
    : library_(std::move(library))
{ }

SecretStore::Lookup KeyringSecretStore::find(std::string_view service, std::string_view account)
{
    // The connection lasts for this one call, so a keyring started after a failed call can be
    // reached by the next.
    const Service keyring(library_);
    if (keyring.proxy() == nullptr) {
        auto failed = keyring.failure("read the token");
        return {failed.status, std::nullopt, std::move(failed.reason)};
    }
    return lookUp(keyring, service, account);
}

SecretStore::Result KeyringSecretStore::add(std::string_view service, std::string_view account, std::string_view secret)
{
    const Service keyring(library_);
    if (keyring.proxy() == nullptr)
        return keyring.failure("store the token");
    // The keyring replaces an item with the same attributes; an add must never overwrite one.
    const auto existing = lookUp(keyring, service, account);
    if (existing.status == Status::success)
        return {Status::duplicate, "The keyring already holds an item for this token."};
    // Only a definite notFound lets the add continue. After any other answer an item might exist,
    // and storing could replace it.
    if (existing.status != Status::notFound)
        return {existing.status, existing.reason};

    const SecretLibrary& library = keyring.library();
    const Attributes attributes(library, service, account);
    // The size is passed along because libsecret would take a negative length to mean text that
    // ends in a zero byte, which a string_view need not do.
    SecretValue* value = library.valueNew(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    // A copy of the service name, since c_str() needs an end marker that the view may lack.
    const std::string label(service); // what a keyring manager lists, and what the user searches for
    ErrorHolder error(library);
    const gboolean stored = library.serviceStore(keyring.proxy(), schema(), attributes.table(),
        SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, error.out());
    // Released before the results are looked at, so that none of the returns below leaks it.
    library.valueUnref(value);
    if (error.error != nullptr)
        return failure(library, error.error, "store the token");
    // The call can also report false without filling in an error; this gives the caller a reason
    // even then.
    if (!stored)
        return {Status::failed, "The keyring refused to store the token."};
    return {};
}

SecretStore::Result KeyringSecretStore::remove(std::string_view service, std::string_view account)
{
    const Service keyring(library_);
    if (keyring.proxy() == nullptr)
        return keyring.failure("delete the token");
    const SecretLibrary& library = keyring.library();
    const Attributes attributes(library, service, account);
    ErrorHolder error(library);
    // Both attributes are given, so just the items of this account are cleared. With nothing to
    // match, the call returns false and sets no error, which becomes notFound below.
    const gboolean removed = library.serviceClear(keyring.proxy(), schema(), attributes.table(), nullptr, error.out());
    if (error.error != nullptr)
        return failure(library, error.error, "delete the token");
    if (!removed)
        return {Status::notFound, {}};
    return {};
}

SecretStore::Result KeyringSecretStore::removeAny(std::string_view service)
{
    const Service keyring(library_);
    if (keyring.proxy() == nullptr)
        return keyring.failure("delete the tokens");
    // One item per call, as the caller counts its calls; a plain clear would remove every match at once.
    const SecretLibrary& library = keyring.library();
    const Attributes attributes(library, service, std::nullopt);
    ErrorHolder error(library);
    // Without flags the search returns the first match alone, and neither unlocks items nor loads
    // their secrets. With three items stored, three calls succeed and the fourth answers notFound.
    GList* items = library.serviceSearch(
        keyring.proxy(), schema(), attributes.table(), SECRET_SEARCH_NONE, nullptr, error.out());
    // As in lookUp(), the error goes first, because a failed search also returns a null list and
    // would otherwise tell the caller that no token is left.
    if (error.error != nullptr)
        return failure(library, error.error, "delete the tokens");
    if (items == nullptr)
        return {Status::notFound, {}};
    // Borrowed from the list, which holds the reference, so the deletion has to happen before the
    // list is freed.
    auto* item = static_cast<SecretItem*>(items->data);
    ErrorHolder deleteError(library);
    const gboolean deleted = library.itemDelete(item, nullptr, deleteError.out());
    // Frees the list and drops its reference to each item. It runs before the checks, so that the
    // failing returns release them too.
    library.listFreeFull(items, library.objectUnref);
    if (deleteError.error != nullptr)
        return failure(library, deleteError.error, "delete the tokens");
    if (!deleted)
        return {Status::failed, "The keyring refused to delete the tokens."};
    return {};
}

} // namespace vesk
