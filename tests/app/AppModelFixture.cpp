/*
 * Wires the fakes into a model's services, starts the model and turns the event loop until its
 * first pass is over. The helpers for settings and tokens write straight into the fake stores, so
 * they belong before start(), when the model is built from those stores. The cache travels the
 * other way: the model opens it, and the runner factory hands it to the fixture.
 */
#include "app-tests/AppModelFixture.h"

#include <QCoreApplication>

#include "platform/TokenStore.h"

namespace vesk::testing {

AppServices AppModelTest::services()
{
    AppServices services;
    services.defaults = defaults;
    services.secrets = secrets;
    services.notifications = notifications;
    services.wake = wake;
    services.widgets = widgets;
    services.scheduler = scheduler;
    services.now = clock.clock();
    services.cachePath = cachePath;
    // The lambda uses the fixture, which works because model is its last member and is destroyed
    // first.
    services.makeSyncRunner = [this](std::shared_ptr<MeasurementCache> opened) {
        cache = std::move(opened);
        return runner;
    };
    return services;
}

AppModel& AppModelTest::start()
{
    model = std::make_unique<AppModel>(services());
    QCoreApplication::processEvents();
    settle();
    return *model;
}

void AppModelTest::settle()
{
    QCoreApplication::processEvents(); // refreshes queued by the settings observer
    EXPECT_TRUE(processEventsUntil([this] { return !model->gate().isRunning(); }));
}

std::string AppModelTest::saveToken(
    const std::string& value, const std::string& label, const std::optional<std::string>& owner)
{
    TokenStore store(*defaults, *secrets);
    const auto added = store.add(value, label);
    EXPECT_TRUE(added.ok()) << added.reason();
    // Without an owner the token stays as add() left it, with nobody confirmed.
    if (owner)
        store.updateOwners({{added->id, owner}});
    return added->id;
}

void AppModelTest::storeSettings(const DashboardSettings& settings)
{
    defaults->values[AppModel::kSettingsKey] = settings.encoded();
}

DashboardSettings AppModelTest::octoSettings()
{
    DashboardSettings settings;
    settings.login = "octo";
    settings.timeZoneID = "UTC";
    return settings;
}

SyncReport AppModelTest::verifiedReport(const SyncRequest& request, const std::string& login)
{
    SyncReport report = FakeSyncRunner::reportFor(request);
    report.login = login;
    for (const auto& token : request.tokens()) {
        report.verifiedTokenIDs.insert(token.id());
        report.tokenOwners[token.id()] = login;
    }
    // A request without tokens still names the login, but nothing counts as verified.
    report.tokenVerified = !request.tokens().empty();
    return report;
}

} // namespace vesk::testing
