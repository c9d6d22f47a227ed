/*
 * These tests start the built program as a separate process and judge it by its exit code, its
 * output and the files it writes. The fixture prepares the folders, the server addresses and a
 * saved username, which the child processes inherit through the environment. In the
 * single-instance tests the test process itself plays the first copy. Whether its event loop turns
 * then decides whether a later start gets an answer: `processEventsUntil` lets the first copy
 * respond, while `QProcess::waitForFinished` keeps it silent.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>

#include "app-tests/ShellFixture.h"
#include "app/model/AppModel.h"
#include "app/shell/MainView.h"
#include "app/shell/SingleInstance.h"
#include "platform/FileDefaultsStore.h"
#include "snapshot/SharedSnapshot.h"
#include "support/FakeGitHub.h"
#include "support/HeldFile.h"
#include "support/SimulatedGitHub.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// How long a start of the program may take to begin or to end: one built with the sanitizers, on a machine busy
// with other tests, is slow at both.
constexpr int kProgramGuard = 60'000;

// The program as a user starts it, against the simulated GitHub on loopback, in temporary XDG folders (the
// runtime folder included) on the private bus this test runs on.
struct AppLaunch : ::testing::Test {
    // The order of these members matters: each variable set below takes its value from a folder or
    // server declared above it. On destruction the variables are restored before what they name
    // goes away.
    TemporaryXdgFolders xdg;
    TempDir runtime;
    ScopedEnv runtimeEnv {"XDG_RUNTIME_DIR", runtime.path().c_str()};
    FakeGitHub server;
    SimulatedGitHub github {server};
    ScopedEnv api {"VESKOGRAPH_GITHUB_API_URL", server.apiBaseURL().c_str()};
    ScopedEnv web {"VESKOGRAPH_GITHUB_WEB_URL", server.webBaseURL().c_str()};
    // The palette belongs to the whole test process. It is kept before an application object can
    // change it, and the destructor puts it back for the tests that follow.
    QPalette platformPalette = QApplication::palette();

    AppLaunch()
    {
        ::chmod(runtime.path().c_str(), 0700);
        github.addAccount("octo");
        DashboardSettings settings;
        settings.login = "octo";
        // Saved before any program starts, so both a child process and an application inside the
        // test find the username `octo`. No token is stored with it.
        FileDefaultsStore(*FileDefaultsStore::standardPath()).setValue(AppModel::kSettingsKey, settings.encoded());
    }
    ~AppLaunch() override { QApplication::setPalette(platformPalette); }
};

// Connections to a socket that never send, as many as its queue takes (bounded), held until the end of scope.
class HeldFlood {
public:
    // Ends the loop on a system whose queue does not fill. `full_` then stays false, and the test
    // stops at its check instead of going on with a queue that has room.
    static constexpr int kMost = 10000;

    explicit HeldFlood(const std::filesystem::path& socketPath)
    {
        // The queue holds about 4,100: the default soft limit of descriptors may be lower.
        rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            // Raising the soft limit up to the hard one needs no privilege. It holds for the whole
            // process and is not lowered again.
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the last byte is never written, so the path always ends
        // with a null character.
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        while (std::ssize(held_) < kMost) {
            // Non-blocking, because a blocking connect to a full Unix socket queue would wait for
            // room. This one fails at once with EAGAIN, which is how the loop learns that the
            // queue is full.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                break;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                // `errno` is read before `close`, which may overwrite it. Any other error, such as
                // a refused connection, leaves `full_` false, so it is not mistaken for a full
                // queue.
                full_ = errno == EAGAIN;
                ::close(fd);
                break;
            }
            held_.push_back(fd);
        }
    }
    ~HeldFlood()
    {
        for (const int fd : held_)
            ::close(fd);
    }
    // The destructor closes the descriptors, so a copy would close the same numbers twice, perhaps
    // after they had been given to other files.
    HeldFlood(const HeldFlood&) = delete;
    HeldFlood& operator=(const HeldFlood&) = delete;

    // Whether the queue was filled: the last connection was turned away for want of room.
    bool full() const { return full_; }
    int size() const { return static_cast<int>(held_.size()); }

private:
    std::vector<int> held_;
    bool full_ = false;
};

} // namespace

TEST_F(AppLaunch, ALaterStartWithTheWidgetsLinkShowsTheFirstOnesWindowAndEnds)
{
    SingleInstance instance;
    ASSERT_EQ(instance.claim().role, SingleInstance::Role::first);
    AppEnvironment environment = AppEnvironment::production();
    auto tray = std::make_unique<FakeTray>();
    environment.tray = std::move(tray); // a tray, so that nothing opens at start
    environment.platformPalette = platformPalette;
    VeskographApp app(std::move(environment));
    // Connected before the later program starts, so its request reaches the application. The claim
    // above made this process the first copy, and the child finds it through the runtime folder
    // they share.
    QObject::connect(&instance, &SingleInstance::openRequested, &app, &VeskographApp::openURLs);
    app.start();
    ASSERT_TRUE(processEventsUntil([&] { return app.model().lastReport().has_value(); })) << "the first sync";
    // No window exists yet, so the one seen further down must come from the link.
    ASSERT_EQ(app.mainWindow(), nullptr);

    QProcess later;
    later.start(QStringLiteral(VESK_APP_PROGRAM), {QStringLiteral("veskograph://open")});
    ASSERT_TRUE(later.waitForStarted(kProgramGuard));
    // `waitForFinished` would not do here: this process is the copy that has to answer, and it can
    // do so only while its event loop turns.
    ASSERT_TRUE(processEventsUntil([&] { return later.state() == QProcess::NotRunning; }));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();

    ASSERT_TRUE(processEventsUntil([&] {
        const MainView* shown = app.mainWindow();
        return shown != nullptr && shown->isVisible();
    }));
    MainView& window = *app.mainWindow();
    const std::pair<MainView::Tab, const char*> sections[] = {
        {MainView::Tab::dashboard, "launch-activity"},
        {MainView::Tab::widgets, "launch-widgets"},
        {MainView::Tab::settings, "launch-settings"},
    };
    for (const auto& [tab, name] : sections) {
        // Each section is shown and saved as a picture; beyond the window being visible, nothing
        // about its look is checked.
        window.setTab(tab);
        QCoreApplication::processEvents();
        writeArtifact(window, QString::fromLatin1(name));
    }

    // Nothing was registered with the desktop.
    EXPECT_FALSE(std::filesystem::exists(xdg.data() / "applications"));
    EXPECT_FALSE(std::filesystem::exists(xdg.config() / "mimeapps.list"));
    EXPECT_FALSE(std::filesystem::exists(xdg.config() / "autostart"));
}

TEST_F(AppLaunch, AFullQueueNeverLetsASecondCopyRun)
{
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    // Taken after the claim, when the socket exists, so that the later check can tell this very
    // socket from another one put at the same path.
    const HeldFile firstCopys(first.socketPath());
    ASSERT_TRUE(firstCopys.isHeld());
    // The first copy's event loop does not turn from here until the later start is over: its queue stays full,
    // as a busy copy's would.
    const HeldFlood flood(first.socketPath());
    ASSERT_TRUE(flood.full()) << flood.size() << " connections taken";

    QProcess later;
    later.start(QStringLiteral(VESK_APP_PROGRAM), {QStringLiteral("veskograph://open")});
    // Blocks without turning the event loop, so the first copy can neither accept the held
    // connections nor answer. The later start has to give up by itself, with exit code 1 and a
    // reason.
    ASSERT_TRUE(later.waitForFinished(kProgramGuard)) << "the later start must end, not run beside the first";
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 1);
    const std::string output = later.readAllStandardError().toStdString();
    EXPECT_NE(output.find("does not answer"), std::string::npos) << output;
    EXPECT_TRUE(first.isListening());
    EXPECT_TRUE(firstCopys.isStillAt(first.socketPath())) << "the first copy's socket is where it was";

    // The first copy turns again with the flood still held: its silent connections make way, and the next
    // start reaches it.
    QProcess next;
    next.start(QStringLiteral(VESK_APP_PROGRAM), {QStringLiteral("veskograph://open")});
    ASSERT_TRUE(next.waitForStarted(kProgramGuard));
    // The event loop turns again here. Exactly one request must have arrived: the one from `next`,
    // as the start that gave up must not have left its own behind.
    ASSERT_TRUE(processEventsUntil([&] { return next.state() == QProcess::NotRunning && opened.count() == 1; }))
        << next.readAllStandardError().toStdString();
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
}

TEST_F(AppLaunch, TheProgramAnswersHelpAndVersionWithoutADisplayAndRefusesUnknownOptions)
{
    struct Case {
        QString argument;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: veskograph"},
        {"--version", 0, "veskograph 0."},
        {"--bogus", 2, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        // A platform chosen for the test run is not passed on, so the answers cannot depend on it.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VESK_APP_PROGRAM), {c.argument});
        ASSERT_TRUE(program.waitForFinished(kProgramGuard));
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.argument.toStdString();
        // Both streams are joined, so the cases fix the text but not the stream it is written to.
        // Exit code 2 marks a wrong option, apart from the 1 of a start that failed.
        const QString output = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        EXPECT_TRUE(output.contains(QLatin1String(c.output))) << output.toStdString();
    }
}

TEST_F(AppLaunch, AGuardThatCannotBeHadEndsTheStartWithTheReason)
{
    const auto socket = runtime.path() / SingleInstance::kSocketName;
    const auto lock = runtime.path() / SingleInstance::kLockName;
    struct Case {
        std::function<void()> make;
        std::filesystem::path at;
        const char* what;
    };
    // Each obstacle is made only when its turn comes and is removed at the end of its round, so
    // the program meets one at a time and the message must name that path.
    const Case cases[] {
        {[&] { std::filesystem::create_directory(socket); }, socket, "a folder"},
        {[&] { std::filesystem::create_symlink(runtime.path() / "elsewhere", lock); }, lock, "a symbolic link"},
    };
    for (const auto& c : cases) {
        c.make();
        QProcess program;
        program.start(QStringLiteral(VESK_APP_PROGRAM), {});
        ASSERT_TRUE(program.waitForFinished(kProgramGuard));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const std::string output = program.readAllStandardError().toStdString();
        EXPECT_NE(output.find(c.what), std::string::npos) << output;
        EXPECT_NE(output.find(c.at.string()), std::string::npos) << output;
        // `symlink_status` looks at the link itself. The link's target does not exist, so a plain
        // `exists` on the path would follow it and report false although the link is still there.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(c.at))) << "left as it was";
        std::filesystem::remove_all(c.at);
    }
}

TEST_F(AppLaunch, ARefusedTestHostIsSaidAtStart)
{
    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESKOGRAPH_GITHUB_API_URL"), QStringLiteral("http://127.08.0.1:1"));
    // Replaces the address set by the fixture, for this child alone. The host resembles a loopback
    // address, but its second part is written `08`, with a leading zero.
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VESK_APP_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(kProgramGuard));
    QByteArray output;
    ASSERT_TRUE(processEventsUntil([&] {
        // Waits in slices of 50 ms. The output is collected across the rounds because each read
        // empties the buffer and the message may arrive in pieces.
        program.waitForReadyRead(50);
        output += program.readAllStandardError();
        return output.contains("VESKOGRAPH_GITHUB_API_URL must name a test server on this machine");
    })) << output.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << "it says so and runs on: " << output.toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kProgramGuard));
}

TEST_F(AppLaunch, ASettingsFileThatIsNotUtf8IsSetAsideAndTheWidgetStillGetsItsSnapshot)
{
    // An older snapshot of another account, which must not stay on show.
    DashboardSnapshot older;
    older.login = "someone-else";
    ASSERT_EQ(SharedSnapshot::write(older), SharedSnapshot::WriteResult::written);
    const auto settingsFile = *FileDefaultsStore::standardPath();
    // The byte 0xFF occurs nowhere in valid UTF-8. Truncating also drops the username that the
    // fixture saved, so the program starts without readable settings.
    std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << '\xff';

    QProcess program;
    program.start(QStringLiteral(VESK_APP_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(kProgramGuard));
    std::optional<DashboardSnapshot> written;
    // The older snapshot is readable from the start, so finding one is not enough; only a
    // different login shows that the program has replaced it.
    const bool replaced = processEventsUntil([&] {
        written = SharedSnapshot::read();
        return written && written->login != older.login;
    });
    // The program is stopped before the result is checked, so a failure does not leave it running,
    // and its error output is complete for the message.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kProgramGuard));
    ASSERT_TRUE(replaced) << program.readAllStandardError().toStdString();

    std::string notices;
    for (const auto& notice : written->notices)
        notices += notice + "\n";
    EXPECT_NE(notices.find("The settings file " + settingsFile.string() + " could not be read"), std::string::npos)
        << notices;
    EXPECT_NE(notices.find("\xEF\xBF\xBD"), std::string::npos) << "the byte shown as U+FFFD: " << notices;
    EXPECT_EQ(notices.find("shared folder"), std::string::npos) << notices;
    EXPECT_TRUE(std::filesystem::exists(settingsFile)) << "kept while nothing is saved";
}
