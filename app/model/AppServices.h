#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Instant.h"

namespace vesk {

class DefaultsStore;
class MeasurementCache;
class NotificationCenter;
class PollScheduler;
class SecretStore;
class SyncRunner;
class WakeMonitor;
class WidgetCenter;

// Every layer the model stands on, handed to it whole: production() builds the real ones, tests pass fakes.
// Each pointer must be set; the model keeps them for its whole life.
struct AppServices {
    // Where the measurement cache lives; throws when the folder cannot be found or made.
    using CachePath = std::function<std::filesystem::path()>;
    // The sync over the opened cache.
    using SyncRunnerFactory = std::function<std::shared_ptr<SyncRunner>(std::shared_ptr<MeasurementCache>)>;
    // Removes the program from the desktop's startup applications when it is there; a failure text otherwise.
    using LoginItemRemoval = std::function<std::optional<std::string>()>;

    std::shared_ptr<DefaultsStore> defaults;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<NotificationCenter> notifications;
    std::shared_ptr<WakeMonitor> wake;
    std::shared_ptr<WidgetCenter> widgets;
    // Keeps the poll loop's deadline on its own clock, which counts the time the computer sleeps.
    std::shared_ptr<PollScheduler> scheduler;
    // The wall clock: attempts, requests, the day and every text that says how old something is.
    std::function<Instant()> now = &currentInstant;
    CachePath cachePath;
    SyncRunnerFactory makeSyncRunner;
    LoginItemRemoval unregisterLoginItem = [] { return std::optional<std::string>(); };
    // What was found wrong while the layers were made (test hosts that are refused, say); the model shows these
    // first among its start-up problems, and the program says them on standard error.
    std::vector<std::string> problems;

    // The defaults file, the keyring, desktop notifications, logind on the system bus, the widget signal on the
    // session bus, the boot-clock scheduler, the cache in the application's data folder and the sync
    // coordinator over curl against the hosts of the environment (refused test hosts are a problem, and no
    // request is sent). Needs the Qt application object.
    static AppServices production();
    // <data>/Veskograph/cache.sqlite, creating the folder (0700) when missing.
    static std::filesystem::path standardCachePath();
};

} // namespace vesk
