#include "app/shell/DesktopSettings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QMap>
#include <QVariantMap>

namespace vesk {

namespace {

using NamespaceValues = QMap<QString, QVariantMap>;

// The portal wraps values in variants, sometimes twice.
QVariant unwrapped(QVariant value)
{
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<DesktopSettings::ColorScheme> colorSchemeOf(const QVariant& value)
{
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (number) {
    case 1:
        return DesktopSettings::ColorScheme::dark;
    case 2:
        return DesktopSettings::ColorScheme::light;
    default:
        return DesktopSettings::ColorScheme::noPreference;
    }
}

} // namespace

DesktopSettings::DesktopSettings(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
{
    if (!bus_.isConnected()) {
        answered_ = true;
        return;
    }
    // Naming the service makes QtDBus deliver only signals from the name's owner.
    bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("SettingChanged"), this, SLOT(onSettingChanged(QDBusMessage)));

    QDBusMessage read = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
        QString::fromLatin1(kInterface), QStringLiteral("ReadAll"));
    read << QStringList {QString::fromLatin1(kAppearanceNamespace), QString::fromLatin1(kInterfaceNamespace)};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        const QVariant first = reply.arguments().value(0);
        if (reply.type() == QDBusMessage::ReplyMessage && first.canConvert<QDBusArgument>()
            && first.value<QDBusArgument>().currentSignature() == QLatin1String("a{sa{sv}}")) {
            NamespaceValues values;
            first.value<QDBusArgument>() >> values;
            for (auto space = values.cbegin(); space != values.cend(); ++space)
                for (auto entry = space->cbegin(); entry != space->cend(); ++entry)
                    take(space.key(), entry.key(), entry.value());
        }
        answered_ = true;
        emit answered();
    });
}

void DesktopSettings::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3)
        return;
    take(arguments[0].toString(), arguments[1].toString(), arguments[2]);
}

void DesktopSettings::take(const QString& nameSpace, const QString& key, const QVariant& value)
{
    const QVariant plain = unwrapped(value);
    if (nameSpace == QLatin1String(kAppearanceNamespace) && key == QLatin1String(kColorSchemeKey))
        setColorScheme(colorSchemeOf(plain));
    else if (nameSpace == QLatin1String(kInterfaceNamespace) && key == QLatin1String(kAnimationsKey)
        && plain.metaType().id() == QMetaType::Bool)
        setReduceMotion(!plain.toBool());
}

void DesktopSettings::setColorScheme(std::optional<ColorScheme> scheme)
{
    if (colorScheme_ == scheme)
        return;
    colorScheme_ = scheme;
    emit colorSchemeChanged();
}

void DesktopSettings::setReduceMotion(bool reduce)
{
    if (reduceMotion_ == reduce)
        return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged();
}

} // namespace vesk
