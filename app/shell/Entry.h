#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vesk {

class VeskographApp;
struct AppEnvironment;

// What the command line asks for: `veskograph [--help | --version] [URL...]`. Any URL (the widget's
// "veskograph://open") only asks for the main window; its content is never read.
struct LaunchOptions {
    enum class Action { run, help, version, error };
    Action action = Action::run;
    bool openWindow = false;
    std::string error;
};

LaunchOptions parseLaunchArguments(const std::vector<std::string>& arguments);
std::string usageText();

// Starts the application: the Qt application object in the control style, then the single-instance guard (a
// second start hands "open" to the first one and ends with 0), then the application itself, and runs the event loop.
// `started` sees the application before its scenes are shown and the loop starts, `configure` the production
// environment before the application is made (benchmarks use them).
int runApplication(int argc, char** argv, const LaunchOptions& options,
    const std::function<void(VeskographApp&)>& started = {},
    const std::function<void(AppEnvironment&)>& configure = {});

} // namespace vesk
