#include "app/shell/TrayIcon.h"

#include <QPainter>
#include <QSystemTrayIcon>

#include "app/common/TextLabels.h"
#include "app/model/AppModel.h"
#include "app/shell/Appearance.h"
#include "views/Icons.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kTraySizes[] = {16, 22, 24, 32, 48, 64};

} // namespace

QImage trayIconImage(Metric metric, const QString& title, const QColor& color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = side;
    const qreal iconSide = s * 0.5;
    paintIcon(painter, QRectF((s - iconSide) / 2, 0, iconSide, iconSide), metricIcon(metric), color);
    painter.setPen(color);
    const QRectF textRect(0, iconSide, s, s - iconSide);
    drawFittedText(painter, textRect, title, viewFont(std::max(1, qRound(s * 0.46)), QFont::Bold), 0.5,
        Qt::AlignHCenter | Qt::AlignVCenter);
    return image;
}

QIcon trayIcon(Metric metric, const QString& title, const QColor& color)
{
    QIcon icon;
    for (const int side : kTraySizes)
        icon.addPixmap(QPixmap::fromImage(trayIconImage(metric, title, color, side)));
    return icon;
}

SystemTrayPresenter::SystemTrayPresenter(QObject* parent)
    : TrayPresenter(parent)
    , icon_(std::make_unique<QSystemTrayIcon>())
{
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit clicked(icon_->geometry());
    });
}

SystemTrayPresenter::~SystemTrayPresenter() = default;

void SystemTrayPresenter::setIcon(const QIcon& icon)
{
    icon_->setIcon(icon);
}

void SystemTrayPresenter::setToolTip(const QString& text)
{
    icon_->setToolTip(plainToolTip(text));
}

void SystemTrayPresenter::show()
{
    icon_->show();
}

MenuBarLabel::MenuBarLabel(AppModel& model, AppearanceController& appearance, TrayPresenter& tray, QObject* parent)
    : QObject(parent)
    , model_(model)
    , appearance_(appearance)
    , tray_(tray)
{
    connect(&model_, &AppModel::snapshotChanged, this, &MenuBarLabel::update);
    connect(&model_, &AppModel::menuBarMetricChanged, this, &MenuBarLabel::update);
    connect(&appearance_, &AppearanceController::desktopTextColorChanged, this, &MenuBarLabel::update);
    update();
}

void MenuBarLabel::update()
{
    const Metric metric = model_.menuBarMetric();
    const QString title = QString::fromStdString(model_.menuBarTitle());
    const QString help = QString::fromStdString(model_.menuBarHelp());
    const QColor color = appearance_.desktopTextColor();
    if (shown_ && metric == metric_ && title == title_ && color == color_ && help == help_)
        return;
    if (!shown_ || metric != metric_ || title != title_ || color != color_)
        tray_.setIcon(trayIcon(metric, title, color));
    if (!shown_ || help != help_)
        tray_.setToolTip(help);
    metric_ = metric;
    title_ = title;
    help_ = help;
    color_ = color;
    if (!shown_) {
        shown_ = true;
        tray_.show();
    }
}

} // namespace vesk
