// A start with many saved token entries beside one with few, each started as a process of the program's entry
// (vesk-app-probe), taking turns in the same run, each user in folders of their own (the runtime folder
// included) with every entry's value in the keyring and the simulated GitHub on loopback. Offscreen there is no
// tray, so the main window opens at start. Pair by pair, the start with 1,000 entries over the one with 10:
//   paint    from starting the process to the end of the main window's first paint: fewMs, manyMs and
//            paintManyOverFew (the goal: 1 within noise)
//   answer   from starting the process until its guard has read the last of the "open" words sent every 20 ms
//            through the 400 ms after the first paint, while the launch's sync begins (the guard closes each
//            connection once read): fewAnswerMs, manyAnswerMs and answerManyOverFew (the goal: 1 within noise).
//            An event loop held up by that sync answers them only once it turns again.
// Each counter is a median, with its minimum and maximum beside it.
// Needs a keyring: tests/platform/run-with-session-bus.sh --keyring build/bench/TokenEntriesStartBench
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "app/model/AppModel.h"
#include "app/shell/SingleInstance.h"
#include "bench/ProgramEnvironment.h"
#include "bench/Spread.h"
#include "platform/FileDefaultsStore.h"
#include "platform/KeyringSecretStore.h"
#include "platform/TokenStore.h"
#include "settings/DashboardSettings.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"
#include "support/TempDir.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

constexpr int kFew = 10;
constexpr int kMany = 1000;
constexpr int kPairs = 31;
constexpr int kTimeoutMs = 120000;
constexpr int kKnocks = 20;
constexpr double kKnockEveryMs = 20;

// One user's folders with `entries` saved tokens, the username set.
struct User {
    TempDir home;
    TempDir runtime;
    FakeGitHub server;
    SimulatedGitHub github {server};
    int entries;

    explicit User(int count)
        : entries(count)
    {
        ::chmod(runtime.path().c_str(), 0700);
        github.addAccount("octo");
    }

    QProcessEnvironment environment() const { return bench::programEnvironment(home.path(), runtime.path(), server); }

    // The list written as the application writes it, each value added to the keyring; false without a keyring.
    bool configure() const
    {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.path() / "config").string()));
        FileDefaultsStore defaults(*FileDefaultsStore::standardPath());
        DashboardSettings settings;
        settings.login = "octo";
        if (!defaults.setValue(AppModel::kSettingsKey, settings.encoded()).ok())
            return false;
        KeyringSecretStore keyring;
        std::vector<TokenEntry> list;
        for (int i = 0; i < entries; ++i) {
            const std::string id = "BENCH-" + std::to_string(entries) + "-" + std::to_string(i);
            const auto added = keyring.add(TokenStore::service, id, "github_pat_bench" + id);
            if (!added.ok() && added.status != SecretStore::Status::duplicate)
                return false;
            list.push_back(TokenEntry {id, "Bench " + std::to_string(i), AccessToken::Kind::fineGrained, std::nullopt});
        }
        return defaults.setValue(TokenStore::kEntriesKey, json::encode(list)).ok();
    }
};

// A socket connection that has sent "open", closed at the end of scope.
class Knock {
public:
    // Connects and says the word; false while nothing listens yet.
    bool tryKnock(const std::filesystem::path& socketPath)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::send(fd, "open\n", 5, MSG_NOSIGNAL) != 5) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        return true;
    }
    // Whether the other end has read the word and closed.
    bool answered() const
    {
        char byte = 0;
        return fd_ >= 0 && ::recv(fd_, &byte, 1, MSG_DONTWAIT) == 0;
    }
    Knock() = default;
    Knock(const Knock&) = delete;
    Knock& operator=(const Knock&) = delete;
    ~Knock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    int fd_ = -1;
};

struct StartTimes {
    double paintMs = 0;
    double answerMs = 0;
};

// One start of the probe for `user`, until both its first paint and its guard's answer; none on time-out.
std::optional<StartTimes> timeStart(const User& user)
{
    const auto socketPath = user.runtime.path() / SingleInstance::kSocketName;
    QProcess process;
    process.setProcessEnvironment(user.environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(VESK_APP_PROBE), {});
    std::optional<double> painted, answered;
    std::deque<Knock> knocks;
    const auto now = [&] { return static_cast<double>(timer.nsecsElapsed()) / 1e6; };
    while (timer.elapsed() < kTimeoutMs && (!painted || !answered)) {
        while (!painted && process.canReadLine())
            if (process.readLine().trimmed() == "painted")
                painted = now();
        if (painted && std::ssize(knocks) < kKnocks && now() >= *painted + kKnockEveryMs * std::ssize(knocks)
            && !knocks.emplace_back().tryKnock(socketPath))
            break; // the guard listens by now
        if (std::ssize(knocks) == kKnocks
            && std::all_of(knocks.begin(), knocks.end(), [](const Knock& knock) { return knock.answered(); }))
            answered = now();
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(2);
    }
    process.kill();
    process.waitForFinished();
    if (!painted || !answered)
        return std::nullopt;
    return StartTimes {*painted, *answered};
}

void manyEntriesOverFew(benchmark::State& state)
{
    for (auto _ : state) {
        User few(kFew), many(kMany);
        if (!few.configure() || !many.configure()) {
            state.SkipWithError("no keyring: run under tests/platform/run-with-session-bus.sh --keyring");
            return;
        }
        // A first start of each opens its cache and meets the simulated GitHub before any is timed.
        if (!timeStart(few) || !timeStart(many)) {
            state.SkipWithError("a first start did not paint or answer");
            return;
        }
        std::vector<double> fewPaint, manyPaint, paintRatio, fewAnswer, manyAnswer, answerRatio;
        for (int i = 0; i < kPairs; ++i) {
            // Taking turns at going first.
            std::optional<StartTimes> f, m;
            if (i % 2 == 0) {
                f = timeStart(few);
                m = timeStart(many);
            } else {
                m = timeStart(many);
                f = timeStart(few);
            }
            if (!f || !m) {
                state.SkipWithError("a start did not paint or answer");
                return;
            }
            fewPaint.push_back(f->paintMs);
            manyPaint.push_back(m->paintMs);
            paintRatio.push_back(m->paintMs / f->paintMs);
            fewAnswer.push_back(f->answerMs);
            manyAnswer.push_back(m->answerMs);
            answerRatio.push_back(m->answerMs / f->answerMs);
        }
        bench::reportSpread(state, "fewMs", fewPaint);
        bench::reportSpread(state, "manyMs", manyPaint);
        bench::reportSpread(state, "paintManyOverFew", paintRatio);
        bench::reportSpread(state, "fewAnswerMs", fewAnswer);
        bench::reportSpread(state, "manyAnswerMs", manyAnswer);
        bench::reportSpread(state, "answerManyOverFew", answerRatio);
    }
}

} // namespace

BENCHMARK(manyEntriesOverFew)->Iterations(1)->Unit(benchmark::kMillisecond);
