/*
 * Assembles the real platform layers for the model. Most are created at once, while the cache
 * path, the sync runner and the login item removal are handed over as functions to be called
 * later. The path has to come first, since the runner is made over an opened cache.
 */
#include "app/model/AppServices.h"

#include <stdexcept>

#include "app/model/SyncRunner.h"
#include "model/Folders.h"
#include "platform/BootClockPollScheduler.h"
#include "platform/DBusNotificationCenter.h"
#include "platform/DBusWidgetCenter.h"
#include "platform/FileDefaultsStore.h"
#include "platform/KeyringSecretStore.h"
#include "platform/LoginItem.h"
#include "platform/LogindWakeMonitor.h"

namespace vesk {

std::filesystem::path AppServices::standardCachePath()
{
    const auto folder = Folders::applicationSupport();
    if (!folder)
        throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME names an absolute path");
    // SQLite creates a missing database file but not its folder.
    Folders::createPrivate(*folder);
    return *folder / "cache.sqlite";
}

AppServices AppServices::production()
{
    AppServices services;
    // Without a configuration folder nothing can be saved; the store then says why at the first write.
    services.defaults = std::make_shared<FileDefaultsStore>(FileDefaultsStore::standardPath().value_or(""));
    services.secrets = std::make_shared<KeyringSecretStore>();
    services.notifications = std::make_shared<DBusNotificationCenter>();
    services.wake = std::make_shared<LogindWakeMonitor>();
    services.widgets = std::make_shared<DBusWidgetCenter>();
    services.scheduler = std::make_shared<BootClockPollScheduler>();
    // Stored uncalled, so a missing data folder throws when the path is asked for, not here.
    services.cachePath = &standardCachePath;
    const auto hosts = GitHubHosts::fromEnvironment();
    if (hosts.refusal)
        services.problems.push_back(*hosts.refusal);
    // Captures hosts by value, because the factory outlives this function.
    services.makeSyncRunner = [hosts](std::shared_ptr<MeasurementCache> cache) {
        return CoordinatorSyncRunner::make(std::move(cache), hosts);
    };
    services.unregisterLoginItem = [] { return LoginItem::unregisterIfRegistered(); };
    return services;
}

} // namespace vesk
