#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "app/common/SyncLine.h"
#include "model/BuildStamp.h"
#include "model/Density.h"
#include "model/Metric.h"
#include "snapshot/DashboardSnapshot.h"
#include "views/Icons.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vesk {

class AppModel;
class ConfigurationMenu;
class IconView;
class OcticonImage;
class PanelFooter;
class PanelMiddleList;
class PanelTopSection;
class PanelRow;
class PanelRowButton;
class QuotaMeterView;
class Updater;
class WeekRow;

struct MenuPanelOptions {
    // Ends the program: the shell's quit, which lets the event loop end so that the model stops its worker as it
    // goes; without one, the application's event loop is asked to quit.
    std::function<void()> quit;
    // The build the version line names.
    BuildStamp build = BuildStamp::current();
};

// Where the panel opens: under the tray icon (over it when the icon sits in the screen's lower half), centred on
// it and kept inside the screen's available area; at the area's top-right corner when the tray gives no place.
QPoint menuPanelPosition(const QSize& panel, const QRect& icon, const QRect& available);

// The tray icon's panel: whether an account is set up, today's count or the daily quota with the last seven
// days, the sync state, the measured account, the saved configurations, notices, a pending update and the
// build's version, with Refresh, Open and Quit. It holds no data: every value is read from the model and the
// updater, and the panel changes in place whenever one of them reports a change. A popup window: Escape or a
// click elsewhere closes it; it is translucent only where the desktop composites. The shell attaches it to the
// appearance, which gives it the settings' theme and density.
class MenuPanel : public QWidget {
    Q_OBJECT

public:
    enum class TopSection { setup, quota, today };

    // The sync line's texts.
    struct SyncRow {
        QString title;
        QString value; // empty: none
        QString help; // empty: none
    };

    // Its parts, for the tests that drive them.
    struct Parts {
        QWidget* setupBlock = nullptr;
        QPushButton* setupOpen = nullptr;
        QWidget* quotaBlock = nullptr;
        QWidget* quotaSummary = nullptr;
        QLabel* quotaHeader = nullptr;
        QLabel* quotaCount = nullptr;
        QLabel* quotaTarget = nullptr;
        QLabel* quotaUnitLine = nullptr;
        IconView* quotaStatusSymbol = nullptr;
        OcticonImage* quotaStatusOcticon = nullptr;
        QLabel* quotaStatusText = nullptr;
        QuotaMeterView* quotaMeter = nullptr;
        WeekRow* quotaWeek = nullptr;
        QWidget* todayBlock = nullptr;
        QWidget* todaySummary = nullptr;
        QLabel* todayHeader = nullptr;
        QLabel* todayCount = nullptr;
        QLabel* todayDetail = nullptr;
        WeekRow* todayWeek = nullptr;
        PanelRow* syncRow = nullptr;
        QWidget* accountLine = nullptr;
        QLabel* accountLogin = nullptr;
        IconView* accountSymbol = nullptr;
        QLabel* accountSummary = nullptr;
        QWidget* configurationLine = nullptr;
        ConfigurationMenu* configurationMenu = nullptr;
        QWidget* noticeList = nullptr;
        std::vector<PanelRow*> notices;
        PanelRowButton* updateNotice = nullptr;
        QPushButton* refresh = nullptr;
        QPushButton* open = nullptr;
        QPushButton* quit = nullptr;
        QLabel* version = nullptr;
    };

    MenuPanel(AppModel& model, Updater& updater, MenuPanelOptions options = {}, QWidget* parent = nullptr);

    static int panelWidth(Density density);
    static int topInset(Density density);
    static int topSpacing(Density density);

    // Places the panel at the tray icon's place (an invalid rectangle: the screen's top-right corner) and shows it.
    void popup(const QRect& iconGeometry = {});
    // Closes the panel.
    void dismiss();
    // Whether a press on the tray icon (or, where the tray tells no place, anywhere outside the panel) has just
    // closed the panel: the tray reports that same click next, which must not open it again. Asking forgets it.
    bool takeClosingPress();
    // Whether it draws its background translucent (only where the desktop composites).
    bool isTranslucent() const;

    // What the panel shows, computed from the model on every call.
    TopSection topSection() const;
    // The top section itself says that the tray's metric needs a token.
    bool showsTokenNotice() const;
    QStringList noticeLines() const;
    // The days of the week row; none hides it.
    std::optional<std::vector<DashboardSnapshot::Point>> weekPoints() const;
    QString todayDetail() const;
    QString quotaStatus() const;
    SyncRow syncLine() const;
    // Keeps the sync line's age current while the panel is shown.
    const SyncLineTimer& syncLineTimer() const { return syncAge_; }

    const Parts& parts() const { return parts_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshContent();
    void refreshRefreshButton();
    void refreshSyncRow();
    void fitToContent();
    QPoint placement() const;

    void refreshNow();
    void openMainWindow();
    void quitProgram();
    void showUpdate();

    AppModel& model_;
    Updater& updater_;
    MenuPanelOptions options_;
    Parts parts_;
    PanelTopSection* top_ = nullptr;
    PanelMiddleList* list_ = nullptr;
    PanelFooter* footer_ = nullptr;
    QRect anchor_;
    bool translucent_ = false;
    bool refreshing_ = false;
    QElapsedTimer closingPress_; // since a press outside closed the panel; invalid when none did
    int spinnerStep_ = 0;
    QTimer spinner_;
    SyncLineTimer syncAge_;
};

} // namespace vesk
