#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "settings/WidgetSize.h"

namespace vesk {

// What the program was asked for: windows of some sizes, or one entry drawn to a PNG file.
struct WidgetOptions {
    struct Render {
        WidgetSize size = WidgetSize::small;
        QString out;
    };

    std::vector<WidgetSize> sizes; // in the order asked, each once; small when none was asked for
    std::optional<Render> render;
    bool help = false;
    bool version = false;
    QString error; // for the user, with the usage; empty when the arguments were understood

    // `arguments` starts with the program's name, as QCoreApplication::arguments() does.
    static WidgetOptions parse(const QStringList& arguments);
    static QString usage();
};

} // namespace vesk
