// The desktop widget: windows of the sizes asked for, or one entry drawn into a PNG file.
#include <cstdio>

#include <QApplication>
#include <QCoreApplication>

#include "platform/WidgetReloadListener.h"
#include "snapshot/SharedSnapshot.h"
#include "widget/WidgetHost.h"
#include "widget/WidgetOptions.h"
#include "widget/WidgetProgram.h"

int main(int argc, char** argv)
{
    using namespace vesk;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const WidgetOptions options = WidgetOptions::parse(arguments);
    if (!options.error.isEmpty() || options.help || options.version) {
        QCoreApplication app(argc, argv);
        return answerWithoutWindows(options);
    }
    // Drawing into a file needs no display: without one it draws offscreen; with one, in the desktop's palette.
    if (options.render && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The installed entry the desktop matches the windows with (their icon, their name in a task switcher).
    QApplication::setDesktopFileName(QStringLiteral("org.veskograph.Veskograph.Widget"));
    if (options.render) {
        const auto error
            = renderToFile(options.render->size, options.render->out, &SharedSnapshot::read, &currentInstant);
        if (error)
            std::fprintf(stderr, "%s\n", qUtf8Printable(*error));
        return error ? 1 : 0;
    }
    WidgetReloadListener listener;
    WidgetHost host(options.sizes, WidgetHostServices::standard());
    host.reloadOn(&listener, &WidgetReloadListener::reloadRequested);
    host.show();
    return QApplication::exec();
}
