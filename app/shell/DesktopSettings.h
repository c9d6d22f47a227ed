#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace vesk {

// What the desktop says about its look, from the desktop portal's settings on the session bus: the colour
// scheme the user prefers and whether animations are switched off. Read once, asynchronously, then kept current
// from the portal's change signal. Without a portal nothing is known: no colour scheme, motion not reduced.
class DesktopSettings : public QObject {
    Q_OBJECT

public:
    enum class ColorScheme { noPreference, dark, light };

    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Settings";
    static constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* kColorSchemeKey = "color-scheme";
    static constexpr const char* kInterfaceNamespace = "org.gnome.desktop.interface";
    static constexpr const char* kAnimationsKey = "enable-animations";

    explicit DesktopSettings(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // None until the portal answered, and when it has no such setting.
    std::optional<ColorScheme> colorScheme() const { return colorScheme_; }
    // The desktop switched animations off; false when it does not say.
    bool reduceMotion() const { return reduceMotion_; }
    // The first read has come back (with an answer or an error).
    bool hasAnswered() const { return answered_; }

signals:
    void colorSchemeChanged();
    void reduceMotionChanged();
    void answered();

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    void take(const QString& nameSpace, const QString& key, const QVariant& value);
    void setColorScheme(std::optional<ColorScheme> scheme);
    void setReduceMotion(bool reduce);

    QDBusConnection bus_;
    std::optional<ColorScheme> colorScheme_;
    bool reduceMotion_ = false;
    bool answered_ = false;
};

} // namespace vesk
