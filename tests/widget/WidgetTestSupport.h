#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>

#include "gui-tests/GuiTestSupport.h"
#include "model/Instant.h"
#include "snapshot/DashboardSnapshot.h"
#include "widget/WidgetHost.h"

namespace vesk::testing {

// A synced snapshot with a token, a quota of PRs opened (2 of 4) and a panel for every size; written by this
// build unless told otherwise.
DashboardSnapshot syncedSnapshot(Instant synced);

// The shared file under the current $XDG_DATA_HOME.
std::filesystem::path sharedFile();
// Puts these bytes in the shared file as they are (no atomic replace: tests write hostile files this way).
void writeSharedFile(std::string_view bytes);

// Services over the real shared file, a clock the test moves, an opener that records and a positions file
// under the current $XDG_CONFIG_HOME.
struct RecordingOpener {
    std::shared_ptr<std::vector<QUrl>> opened = std::make_shared<std::vector<QUrl>>();
    WidgetWindow::Opener opener() const;
};
WidgetHostServices hostServices(std::function<Instant()> now, const RecordingOpener& opener);

// A desktop palette whose window colour is light or dark.
QPalette desktopPalette(bool dark);

// The window's current look, as the screen would show it.
QImage grabbed(QWidget& window);

QString sizeName(WidgetSize size);

} // namespace vesk::testing
