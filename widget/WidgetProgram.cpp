/*
 * Handles the runs that open no window: printing usage or version, and drawing one entry to a
 * file. Results go back to the caller as an exit code or an error text, and neither function ends
 * the program itself.
 */
#include "widget/WidgetProgram.h"

#include <cstdio>

#include <QApplication>
#include <QCoreApplication>

#include "model/BuildStamp.h"
#include "views/Render.h"
#include "widget/VeskographWidget.h"

namespace vesk {

int answerWithoutWindows(const WidgetOptions& options)
{
    // Errors come first, so they win over a --version or --help on the same command line.
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", qUtf8Printable(options.error), qUtf8Printable(WidgetOptions::usage()));
        return 2;
    }
    if (options.version) {
        std::printf("veskograph-widget %s\n", BuildStamp::current().summary().c_str());
        return 0;
    }
    std::printf("%s", qUtf8Printable(WidgetOptions::usage()));
    return 0;
}

std::optional<QString> renderToFile(
    WidgetSize size, const QString& out, const SnapshotProvider::Reader& read, const SnapshotProvider::Clock& now)
{
    const SnapshotTimeline timeline = SnapshotProvider::timeline(read, now);
    // The first entry is the one dated now; the later ones only move the time on.
    const QImage image = renderWidgetEntry(timeline.entries.front(), size, QApplication::palette());
    if (!writePng(image, out))
        return QCoreApplication::translate("vesk::widget", "Could not write %1.").arg(out);
    return std::nullopt;
}

} // namespace vesk
