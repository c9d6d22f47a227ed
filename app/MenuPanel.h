#pragma once

#include <QRect>
#include <QWidget>

namespace vesk {

class AppModel;
class Updater;

// The panel the tray icon opens: a popup window placed at the icon, closed by Escape or a click elsewhere.
// Its content (status, today's count or quota, the last seven days, notices, Refresh, Open and Quit) comes with
// the panel's own screen; until then it is empty.
class MenuPanel : public QWidget {
    Q_OBJECT

public:
    MenuPanel(AppModel& model, Updater& updater, QWidget* parent = nullptr);

    // Shows the panel next to `anchor` (the tray icon's place on screen; empty when the tray does not tell),
    // kept inside the screen's available area.
    void popUp(const QRect& anchor);

    // Where the panel of `size` goes for an icon at `anchor` on a screen whose free area is `available`: below
    // an icon in the upper half, above one in the lower half, its right edge at the icon's; without an icon the
    // area's top-right corner.
    static QRect placement(const QSize& size, const QRect& anchor, const QRect& available);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppModel& model_;
    Updater& updater_;
};

} // namespace vesk
