#pragma once

#include <optional>

#include <QString>

#include "settings/WidgetSize.h"
#include "widget/SnapshotProvider.h"
#include "widget/WidgetOptions.h"

namespace vesk {

// The answers that need no window: the usage for --help or bad arguments, the version. Needs the application
// object; returns the program's exit code.
int answerWithoutWindows(const WidgetOptions& options);

// Draws the entry of `size` for now, as a window of the host would show it on this desktop, into a PNG file at
// a device pixel ratio of 1; an error for the user when the file cannot be written. Needs the GUI application.
std::optional<QString> renderToFile(
    WidgetSize size, const QString& out, const SnapshotProvider::Reader& read, const SnapshotProvider::Clock& now);

} // namespace vesk
