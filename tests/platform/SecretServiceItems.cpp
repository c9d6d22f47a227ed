#include "platform-tests/SecretServiceItems.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>

#include "platform/KeyringSecretStore.h"

namespace vesk::testing::SecretServiceItems {

namespace {

constexpr const char* kService = "org.freedesktop.secrets";

QDBusMessage call(const QString& path, const char* interface, const char* method, const QVariantList& arguments)
{
    auto message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

} // namespace

std::set<std::string> matching(const std::map<std::string, std::string>& attributes)
{
    using Attributes = QMap<QString, QString>;
    qDBusRegisterMetaType<Attributes>();
    Attributes wanted;
    for (const auto& [name, value] : attributes)
        wanted.insert(QString::fromStdString(name), QString::fromStdString(value));
    const auto reply = call(
        "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "SearchItems", {QVariant::fromValue(wanted)});
    std::set<std::string> paths;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return paths;
    for (const auto& list : reply.arguments()) // unlocked, then locked
        for (const auto& path : qdbus_cast<QList<QDBusObjectPath>>(list))
            paths.insert(path.path().toStdString());
    return paths;
}

std::set<std::string> ofOurSchema()
{
    return matching({{"xdg:schema", KeyringSecretStore::kSchemaName}});
}

bool remove(const std::string& path)
{
    const auto reply = call(QString::fromStdString(path), "org.freedesktop.Secret.Item", "Delete", {});
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && qdbus_cast<QDBusObjectPath>(reply.arguments().first()).path() == QLatin1String("/");
}

} // namespace vesk::testing::SecretServiceItems
