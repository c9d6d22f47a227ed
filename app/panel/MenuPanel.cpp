#include "app/panel/MenuPanel.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "app/common/BoxLayouts.h"
#include "app/common/BusySpinner.h"
#include "app/common/Divider.h"
#include "app/model/AppModel.h"
#include "app/panel/PanelFooter.h"
#include "app/panel/PanelLooks.h"
#include "app/panel/PanelMiddleList.h"
#include "app/panel/PanelRows.h"
#include "app/panel/PanelTopSection.h"
#include "platform/Updater.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kPlacementGap = 4;
constexpr double kBackgroundOpacity = 0.82;

} // namespace

QPoint menuPanelPosition(const QSize& panel, const QRect& icon, const QRect& available)
{
    const int right = available.left() + available.width() - panel.width();
    const int bottom = available.top() + available.height() - panel.height();
    if (!icon.isValid())
        return {std::max(right, available.left()), available.top()};
    const int x
        = std::clamp(icon.center().x() - panel.width() / 2, available.left(), std::max(right, available.left()));
    const bool above = icon.center().y() > available.center().y();
    const int y = above ? icon.top() - kPlacementGap - panel.height() : icon.bottom() + 1 + kPlacementGap;
    return {x, std::clamp(y, available.top(), std::max(bottom, available.top()))};
}

MenuPanel::MenuPanel(AppModel& model, Updater& updater, MenuPanelOptions options, QWidget* parent)
    : QWidget(parent, panelOnWayland() ? Qt::Tool | Qt::FramelessWindowHint : Qt::Popup)
    , model_(model)
    , updater_(updater)
    , options_(std::move(options))
    , translucent_(desktopComposites())
    , spinner_(this)
    , syncAge_(model.clock())
{
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setWindowTitle(QStringLiteral("Veskograph"));
    auto* layout = columnLayout(this, 0);
    top_ = new PanelTopSection(parts_);
    layout->addWidget(top_);
    layout->addWidget(new Divider);
    list_ = new PanelMiddleList(model_, parts_);
    layout->addWidget(list_);
    layout->addWidget(new Divider);
    footer_ = new PanelFooter(parts_, options_.build);
    layout->addWidget(footer_);
    connect(parts_.setupOpen, &QPushButton::clicked, this, &MenuPanel::openMainWindow);
    connect(parts_.updateNotice, &QAbstractButton::clicked, this, &MenuPanel::showUpdate);
    connect(parts_.refresh, &QPushButton::clicked, this, &MenuPanel::refreshNow);
    connect(parts_.open, &QPushButton::clicked, this, &MenuPanel::openMainWindow);
    connect(parts_.quit, &QPushButton::clicked, this, &MenuPanel::quitProgram);

    for (const auto changed : {&AppModel::settingsChanged, &AppModel::snapshotChanged, &AppModel::menuBarMetricChanged,
             &AppModel::gateChanged, &AppModel::syncStageChanged, &AppModel::tokensChanged,
             &AppModel::lastReportChanged, &AppModel::widgetProblemChanged})
        connect(&model_, changed, this, &MenuPanel::refreshContent);
    connect(&updater_, &Updater::pendingVersionChanged, this, &MenuPanel::refreshContent);

    spinner_.setInterval(100);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        spinnerStep_ = (spinnerStep_ + 1) % kBusySpinnerSteps;
        refreshRefreshButton();
    });
    connect(&syncAge_, &SyncLineTimer::due, this, &MenuPanel::refreshSyncRow);

    const auto shortcut = [this](QKeyCombination keys, QPushButton* button, void (MenuPanel::*action)()) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, [this, button, action] {
            if (button->isEnabled())
                (this->*action)();
        });
    };
    shortcut(Qt::CTRL | Qt::Key_R, parts_.refresh, &MenuPanel::refreshNow);
    shortcut(Qt::CTRL | Qt::Key_O, parts_.open, &MenuPanel::openMainWindow);
    shortcut(Qt::CTRL | Qt::Key_Q, parts_.quit, &MenuPanel::quitProgram);

    refreshContent();
}

int MenuPanel::panelWidth(Density density)
{
    return density == Density::compact ? 280 : 300;
}

int MenuPanel::topInset(Density density)
{
    return density == Density::compact ? 14 : 20;
}

int MenuPanel::topSpacing(Density density)
{
    return density == Density::compact ? 10 : 14;
}

bool MenuPanel::isTranslucent() const
{
    return translucent_;
}

// Showing it.

void MenuPanel::refreshContent()
{
    if (refreshing_)
        return; // a palette change while the look is applied
    refreshing_ = true;
    // The theme and the density come from the appearance the shell attached the panel to, which follows the
    // settings before the panel hears of them.
    top_->refresh(*this, model_);
    // The age is worded by the sync line's timer, which asks at once and whenever the wording changes.
    list_->refresh(*this, model_, updater_, isVisible() ? &syncAge_ : nullptr);
    footer_->refresh(model_, spinnerStep_);
    refreshRefreshButton();
    fitToContent();
    update();
    refreshing_ = false;
}

void MenuPanel::refreshRefreshButton()
{
    footer_->refreshRefreshButton(model_, spinnerStep_);
    const bool spins = model_.gate().isRunning() && isVisible() && !viewContext(*this).reduceMotion;
    if (spins && !spinner_.isActive())
        spinner_.start();
    else if (!spins)
        spinner_.stop();
}

void MenuPanel::refreshSyncRow()
{
    list_->refreshSyncRow(*this);
}

void MenuPanel::fitToContent()
{
    const int width = panelWidth(model_.settings().density);
    QLayout* content = layout();
    content->activate();
    const int height
        = content->hasHeightForWidth() ? content->totalHeightForWidth(width) : content->totalSizeHint().height();
    setFixedSize(width, height);
    if (isVisible())
        move(placement()); // grown or shrunk: still at the icon and on the screen
}

QPoint MenuPanel::placement() const
{
    const QScreen* screen = anchor_.isValid() ? QGuiApplication::screenAt(anchor_.center()) : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return menuPanelPosition(size(), anchor_, screen != nullptr ? screen->availableGeometry() : QRect());
}

void MenuPanel::popup(const QRect& iconGeometry)
{
    anchor_ = iconGeometry;
    refreshContent();
    move(placement());
    show();
    raise();
    activateWindow();
}

void MenuPanel::dismiss()
{
    hide();
}

bool MenuPanel::takeClosingPress()
{
    // The tray reports a click when the button is released, a moment after the press that closed the panel.
    const bool closing = closingPress_.isValid() && closingPress_.elapsed() < QApplication::doubleClickInterval();
    closingPress_.invalidate();
    return closing;
}

// Commands.

void MenuPanel::refreshNow()
{
    // Returns at once: the gate merges overlapping requests, and the button is disabled while a sync runs.
    model_.refresh();
}

void MenuPanel::openMainWindow()
{
    dismiss();
    model_.showMainWindow();
}

void MenuPanel::quitProgram()
{
    dismiss();
    if (options_.quit)
        options_.quit();
    else
        QCoreApplication::quit();
}

void MenuPanel::showUpdate()
{
    dismiss();
    updater_.checkForUpdates();
}

// Events.

void MenuPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    if (translucent_)
        background.setAlphaF(static_cast<float>(kBackgroundOpacity));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), background);
}

void MenuPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuPanel::mousePressEvent(QMouseEvent* event)
{
    // A popup sees the press that closes it. On the tray icon it is the click that closes the panel: the icon gets
    // no replay of it, and the tray's report of the same click is recognised and ignored.
    const QPoint global = event->globalPosition().toPoint();
    if (isVisible() && !rect().contains(event->position().toPoint())) {
        const bool onIcon = !anchor_.isValid() || anchor_.contains(global);
        setAttribute(Qt::WA_NoMouseReplay, onIcon);
        if (onIcon)
            closingPress_.start();
    }
    QWidget::mousePressEvent(event);
}

void MenuPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshContent(); // the colours of the other appearance
    QWidget::changeEvent(event);
}

void MenuPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshContent(); // the age of the last sync has moved on while the panel was closed
}

void MenuPanel::hideEvent(QHideEvent* event)
{
    spinner_.stop();
    syncAge_.stop();
    QWidget::hideEvent(event);
}

bool MenuPanel::event(QEvent* event)
{
    // A tool window (where popups cannot be placed freely) closes when the user turns to another window.
    if (event->type() == QEvent::WindowDeactivate && windowType() != Qt::Popup && isVisible()) {
        closingPress_.start(); // perhaps by a click on the tray icon, which the tray reports next
        dismiss();
    }
    return QWidget::event(event);
}

} // namespace vesk
