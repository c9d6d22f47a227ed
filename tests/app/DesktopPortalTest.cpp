#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QSignalSpy>

#include "app-tests/ShellFixture.h"
#include "app/shell/Appearance.h"
#include "app/shell/DesktopSettings.h"
#include "app/shell/MainView.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewContext.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

using NamespaceValues = QMap<QString, QVariantMap>;

// The desktop portal's settings, as the portal service publishes them, on its own connection to the private bus.
class FakePortalSettings : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortalSettings(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    { }

    // Keyed by namespace, then by setting key. ReadAll answers from here.
    NamespaceValues values;

public slots:
    // Namespaces are matched by exact name, and one that holds no values is left out of the answer
    // instead of being returned empty.
    NamespaceValues ReadAll(const QStringList& namespaces)
    {
        NamespaceValues answer;
        for (const auto& space : namespaces)
            if (values.contains(space))
                answer[space] = values[space];
        return answer;
    }

signals:
    // Registering the parent object exports its adaptors, so emitting this also sends it over the
    // bus under the interface named above.
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

struct FakePortal {
    QObject root;
    // Owned by root, which must be declared first because its address is used here.
    FakePortalSettings* settings = new FakePortalSettings(&root);
    // A separate named connection gives the portal a different bus identity from the app, which
    // uses the default session connection.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));

    // A nullopt leaves its key out altogether, which differs from publishing 0 or false.
    FakePortal(std::optional<uint> colorScheme, std::optional<bool> animations)
    {
        // QtDBus cannot marshal the nested map that ReadAll returns until its type is registered.
        qDBusRegisterMetaType<NamespaceValues>();
        if (colorScheme)
            settings->values[DesktopSettings::kAppearanceNamespace][DesktopSettings::kColorSchemeKey] = *colorScheme;
        if (animations)
            settings->values[DesktopSettings::kInterfaceNamespace][DesktopSettings::kAnimationsKey] = *animations;
        // An unrelated key keeps this namespace in the answer even when the animations key is
        // absent.
        settings->values[DesktopSettings::kInterfaceNamespace]["font-name"] = QStringLiteral("Cantarell 11");
        // The object goes up before the name is claimed, so whoever finds the service also finds
        // its settings. The destructor takes them down in reverse.
        EXPECT_TRUE(bus.registerObject(DesktopSettings::kPath, &root));
        EXPECT_TRUE(bus.registerService(DesktopSettings::kService));
    }
    ~FakePortal()
    {
        bus.unregisterService(DesktopSettings::kService);
        bus.unregisterObject(DesktopSettings::kPath);
        // Frees the connection name, so that the next FakePortal opens a new connection instead of
        // picking up this one.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    // Sends the signal without touching values, so a later ReadAll would still return the starting
    // ones.
    void change(const char* nameSpace, const char* key, const QVariant& value)
    {
        emit settings->SettingChanged(nameSpace, key, QDBusVariant(value));
    }
};

// A signal of the portal's shape from a connection that does not own the portal's name. Returns once the bus has
// routed it: messages from two connections have no order of their own.
void impostorSignal(const char* nameSpace, const char* key, const QVariant& value)
{
    auto impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    auto message = QDBusMessage::createSignal(DesktopSettings::kPath, DesktopSettings::kInterface, "SettingChanged");
    message << QString::fromLatin1(nameSpace) << QString::fromLatin1(key) << QVariant::fromValue(QDBusVariant(value));
    EXPECT_TRUE(impostor.send(message));
    // A round trip on the same connection: the bus answers only after it has routed the signal.
    const QDBusMessage answer = impostor.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage);
}

// Becomes true without a portal too: it means that the first query is over, not that it found
// anything.
bool answered(DesktopSettings& desktop)
{
    return processEventsUntil([&] { return desktop.hasAnswered(); });
}

struct PortalShellTest : ShellTest {
    // Build the FakePortal before calling this. It returns after the first answer, so tests start
    // from the portal's values and not from defaults.
    VeskographApp& startWithPortal()
    {
        auto env = environment(true);
        env.bus = QDBusConnection::sessionBus();
        app = std::make_unique<VeskographApp>(std::move(env));
        EXPECT_TRUE(answered(app->desktop()));
        return *app;
    }
};

} // namespace

TEST(DesktopPortal, WithoutAPortalNothingIsKnownAndMotionIsNotReduced)
{
    DesktopSettings desktop;
    ASSERT_TRUE(answered(desktop));
    // Nullopt means no portal answered, as opposed to noPreference, which is a portal's explicit
    // 0.
    EXPECT_EQ(desktop.colorScheme(), std::nullopt);
    EXPECT_FALSE(desktop.reduceMotion());
}

TEST(DesktopPortal, ReadsTheColourSchemeAndAnimationsAndFollowsTheirChanges)
{
    // Scheme 1 reads as dark, and animations false turns into reduceMotion true: the two flags are
    // opposites.
    FakePortal portal(1, false);
    DesktopSettings desktop;
    ASSERT_TRUE(answered(desktop));
    EXPECT_EQ(desktop.colorScheme(), DesktopSettings::ColorScheme::dark);
    EXPECT_TRUE(desktop.reduceMotion());

    // The spies start after the first answer, so they count only the changes made below.
    QSignalSpy schemes(&desktop, &DesktopSettings::colorSchemeChanged);
    QSignalSpy motion(&desktop, &DesktopSettings::reduceMotionChanged);
    portal.change(DesktopSettings::kAppearanceNamespace, DesktopSettings::kColorSchemeKey, 2u);
    ASSERT_TRUE(processEventsUntil([&] { return schemes.count() == 1; }));
    EXPECT_EQ(desktop.colorScheme(), DesktopSettings::ColorScheme::light);
    portal.change(DesktopSettings::kAppearanceNamespace, DesktopSettings::kColorSchemeKey, 0u);
    ASSERT_TRUE(processEventsUntil([&] { return schemes.count() == 2; }));
    EXPECT_EQ(desktop.colorScheme(), DesktopSettings::ColorScheme::noPreference);

    portal.change(DesktopSettings::kInterfaceNamespace, DesktopSettings::kAnimationsKey, true);
    ASSERT_TRUE(processEventsUntil([&] { return motion.count() == 1; }));
    EXPECT_FALSE(desktop.reduceMotion());
    // A value of the wrong type changes nothing.
    portal.change(DesktopSettings::kInterfaceNamespace, DesktopSettings::kAnimationsKey, QStringLiteral("false"));
    // Signals from one connection arrive in order, so once this third scheme change is seen, the
    // mistyped value before it has been handled and motion must still be at 1.
    portal.change(DesktopSettings::kAppearanceNamespace, DesktopSettings::kColorSchemeKey, 1u);
    ASSERT_TRUE(processEventsUntil([&] { return schemes.count() == 3; }));
    EXPECT_EQ(motion.count(), 1);
}

TEST(DesktopPortal, HearsOnlyThePortalItself)
{
    FakePortal portal(2, true);
    DesktopSettings desktop;
    ASSERT_TRUE(answered(desktop));
    ASSERT_EQ(desktop.colorScheme(), DesktopSettings::ColorScheme::light);
    QSignalSpy schemes(&desktop, &DesktopSettings::colorSchemeChanged);
    // The portal said 2, light. If this 1 were accepted, the scheme would turn dark and the spy
    // would count one change.
    impostorSignal(DesktopSettings::kAppearanceNamespace, DesktopSettings::kColorSchemeKey, 1u);
    // The portal's own change after it shows that the impostor's came and went.
    portal.change(DesktopSettings::kInterfaceNamespace, DesktopSettings::kAnimationsKey, false);
    ASSERT_TRUE(processEventsUntil([&] { return desktop.reduceMotion(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(schemes.count(), 0);
    EXPECT_EQ(desktop.colorScheme(), DesktopSettings::ColorScheme::light);
}

TEST_F(PortalShellTest, SystemAppearanceFollowsThePortalsSchemeAndTheTrayUsesItsTextColour)
{
    storeSettings(octoSettings());
    // Animations are off here, which is why reduceMotion is expected in the window's view context
    // below.
    FakePortal portal(1, false);
    auto& shell = startWithPortal();
    shell.openURLs();
    MainView* window = shell.mainWindow();
    ASSERT_NE(window, nullptr);
    const VeskTheme theme = shell.model().settings().theme.resolved();
    EXPECT_EQ(QApplication::palette(), veskPalette(true, theme));
    EXPECT_EQ(shell.appearance().desktopTextColor(), SystemColors::of(true).primary);
    EXPECT_TRUE(viewContext(*window->section()).reduceMotion);
    writeArtifact(*window, QStringLiteral("main-system-dark"));

    const auto iconsBefore = tray->icons.size();
    portal.change(DesktopSettings::kAppearanceNamespace, DesktopSettings::kColorSchemeKey, 2u);
    portal.change(DesktopSettings::kInterfaceNamespace, DesktopSettings::kAnimationsKey, true);
    // Waiting for the second signal covers both, since the scheme change was sent first on the
    // same connection.
    ASSERT_TRUE(processEventsUntil([&] { return !viewContext(*window->section()).reduceMotion; }));
    EXPECT_EQ(QApplication::palette(), veskPalette(false, theme));
    EXPECT_EQ(shell.appearance().desktopTextColor(), SystemColors::of(false).primary);
    EXPECT_GT(tray->icons.size(), iconsBefore) << "the icon is drawn again in the new colour";

    // A forced appearance wins over the desktop's.
    auto settings = shell.model().settings();
    // The desktop is at light by now, so a dark palette can only come from this setting.
    settings.appearance = AppearanceMode::dark;
    shell.model().setSettings(settings);
    EXPECT_EQ(QApplication::palette(), veskPalette(true, theme));
}

TEST_F(PortalShellTest, NoPreferenceKeepsThePlatformPalette)
{
    FakePortal portal(0, std::nullopt);
    startWithPortal();
    EXPECT_EQ(app->desktop().colorScheme(), DesktopSettings::ColorScheme::noPreference);
    EXPECT_EQ(QApplication::palette(), platformPalette);
    EXPECT_FALSE(app->desktop().reduceMotion());
}

// The themed roots (the main window, the panel) take the palette of the desktop's new scheme while they are open,
// from the platform's own palette to dark, from dark to light and back, and so does what they hold.
TEST_F(PortalShellTest, OpenWindowsFollowTheDesktopsSchemeAsItChanges)
{
    storeSettings(octoSettings());
    FakePortal portal(0, std::nullopt);
    auto& shell = startWithPortal();
    shell.openURLs();
    shell.togglePanel({});
    ASSERT_NE(shell.mainWindow(), nullptr);
    ASSERT_NE(shell.panel(), nullptr);
    const VeskTheme theme = shell.model().settings().theme.resolved();
    // The scheme number to send, with the darkness and the application palette expected after it.
    struct Step {
        uint scheme;
        bool dark;
        QPalette palette;
    };
    // Each step differs from the scheme before it, starting from 0, so every signal is a real
    // change: 0 to 1, 1 to 2, 2 to 0. The last expects the platform palette together with the
    // light accent.
    for (const Step& step : {Step {1, true, veskPalette(true, theme)}, Step {2, false, veskPalette(false, theme)},
             Step {0, false, platformPalette}}) {
        SCOPED_TRACE(step.scheme);
        portal.change(DesktopSettings::kAppearanceNamespace, DesktopSettings::kColorSchemeKey, step.scheme);
        ASSERT_TRUE(processEventsUntil([&] { return QApplication::palette() == step.palette; }));
        // The application palette can change before the open widgets have handled their own change
        // events, so those are let through first.
        QCoreApplication::processEvents();
        for (QWidget* root : {static_cast<QWidget*>(shell.mainWindow()), static_cast<QWidget*>(shell.panel())}) {
            EXPECT_EQ(root->palette().color(QPalette::Window), step.palette.color(QPalette::Window));
            EXPECT_EQ(root->palette().color(QPalette::WindowText), step.palette.color(QPalette::WindowText));
            EXPECT_EQ(root->palette().color(QPalette::Highlight), toQColor(theme.appearance(step.dark).accent));
            // Checks a widget inside the root as well, and needs each root to have at least one.
            EXPECT_EQ(viewContext(*root->findChild<QWidget*>()).dark, step.dark);
        }
    }
    writeArtifact(*shell.mainWindow(), QStringLiteral("main-system-back-to-platform"));
}

#include "DesktopPortalTest.moc"
