#pragma once

#include <memory>

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include "model/Metric.h"

class QSystemTrayIcon;

namespace vesk {

class AppModel;
class AppearanceController;

// The tray icon's picture in a slot of `side` pixels (at the pixel ratio): the metric's glyph at the top and the
// short count (the model's menu-bar title) below it as large as the slot allows, both in one colour, the desktop's
// text colour, like a template image.
QImage trayIconImage(Metric metric, const QString& title, const QColor& color, int side, qreal devicePixelRatio = 1);
// The same, drawn at whatever size and pixel ratio the tray asks for.
QIcon trayIcon(Metric metric, const QString& title, const QColor& color);

// Where the tray icon is shown: the desktop's tray, or a stand-in in tests (no tray exists offscreen).
class TrayPresenter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void show() = 0;

signals:
    // The icon was clicked; `where` is its place on screen, empty when the tray does not tell.
    void clicked(const QRect& where);
};

// The desktop's tray through QSystemTrayIcon.
class SystemTrayPresenter final : public TrayPresenter {
public:
    explicit SystemTrayPresenter(QObject* parent = nullptr);
    ~SystemTrayPresenter() override;

    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void show() override;

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

// What the tray shows of the model: the icon of the measured metric with the count drawn in, the help text as
// tooltip; kept current with the snapshot, the metric and the desktop's colour scheme.
class MenuBarLabel : public QObject {
    Q_OBJECT

public:
    MenuBarLabel(AppModel& model, AppearanceController& appearance, TrayPresenter& tray, QObject* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& help() const { return help_; }
    Metric metric() const { return metric_; }

private:
    void update();

    AppModel& model_;
    AppearanceController& appearance_;
    TrayPresenter& tray_;
    Metric metric_ = Metric::contributions;
    QString title_;
    QString help_;
    QColor color_;
    bool shown_ = false;
};

} // namespace vesk
