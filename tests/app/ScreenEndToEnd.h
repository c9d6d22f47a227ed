#pragma once

#include <memory>
#include <string>

#include <QCoreApplication>

#include "app-tests/ScreenFixture.h"
#include "app/model/SyncRunner.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"

namespace vesk::testing {

// A screen over the model with the real coordinator, over curl, against the simulated GitHub on loopback, which
// holds octo's account (answering `token`) with that many pull requests over the last `days` days; the other
// layers are the usual fakes (or those a test puts into the services), the cache a real file.
struct ScreenEndToEnd : ScreenTest {
    FakeGitHub server;
    SimulatedGitHub github {server};

    ScreenEndToEnd(const std::string& token, int pullRequests, double days)
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", token);
        const Instant to = clock.now() - Seconds {3600};
        github.setPullRequests(
            "octo", SimulatedGitHub::generatePullRequests(pullRequests, to - Seconds {days * 86400.0}, to));
    }

    // The model's transport keeps its connection to the server open: it goes first, so that the server does not
    // wait out its keep-alive time when it stops.
    ~ScreenEndToEnd() override
    {
        window.reset();
        model.reset();
    }

    // Starts the model on these services with the real coordinator and lets its first pass end.
    void startSynced(AppServices real)
    {
        real.makeSyncRunner = [this](std::shared_ptr<MeasurementCache> opened) {
            cache = opened;
            return CoordinatorSyncRunner::make(std::move(opened), server.hosts(), clock.clock(), clock.sleeper());
        };
        model = std::make_unique<AppModel>(std::move(real));
        QCoreApplication::processEvents();
        settle();
    }
    void startSynced() { startSynced(services()); }
};

} // namespace vesk::testing
