#include "app/shell/TrayIcon.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

#include "app/common/TextLabels.h"
#include "app/model/AppModel.h"
#include "app/shell/Appearance.h"
#include "views/Icons.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kTraySizes[] = {16, 22, 24, 32, 48, 64};
// Of the slot's height: the glyph's square at the top, a gap, and the count's digits below.
constexpr qreal kGlyphShare = 0.46;
constexpr qreal kGapShare = 0.04;

} // namespace

QImage trayIconImage(Metric metric, const QString& title, const QColor& color, int side, qreal devicePixelRatio)
{
    const int pixels = std::max(1, qRound(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    const qreal glyph = s * kGlyphShare;
    const qreal gap = s * kGapShare;
    // The metric's glyph fills its square (its strokes keep a margin of their own), centred at the top.
    paintIcon(painter, QRectF((s - glyph) / 2, -s * 0.04, glyph, glyph), metricIcon(metric), color);
    if (title.isEmpty())
        return image;

    // The count as large as the rest allows: its digits as tall as the space under the glyph, or narrower where
    // the text would be wider than the slot.
    const QRectF room(0, glyph + gap, s, s - glyph - gap);
    QFont font = viewFont(100, QFont::Bold);
    QPainterPath text;
    text.addText(0, 0, font, title);
    const QFontMetricsF metrics(font);
    const qreal capHeight = metrics.capHeight();
    const QRectF bounds = text.boundingRect();
    const qreal scale = std::min(room.height() / capHeight, room.width() / std::max(bounds.width(), 1.0));
    // The cap height's band is centred in the room; the text itself centred across.
    const qreal baseline = room.center().y() + capHeight * scale / 2;
    const qreal left = room.center().x() - (bounds.left() + bounds.width() / 2) * scale;
    painter.translate(left, baseline);
    painter.scale(scale, scale);
    painter.fillPath(text, color);
    return image;
}

namespace {

// Draws the tray picture at whatever size and pixel ratio the tray asks for, instead of scaling one of a few
// prepared pixmaps.
class TrayIconEngine final : public QIconEngine {
public:
    TrayIconEngine(Metric metric, QString title, QColor color)
        : metric_(metric)
        , title_(std::move(title))
        , color_(std::move(color))
    { }

    QIconEngine* clone() const override { return new TrayIconEngine(metric_, title_, color_); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        painter->drawImage(
            QRectF(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side, side),
            trayIconImage(metric_, title_, color_, side, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels (QIcon::pixmap passes the logical size times the ratio).
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const qreal ratio = scale > 0 ? scale : 1.0;
        const int side = std::max(1, qRound(std::min(size.width(), size.height()) / ratio));
        return QPixmap::fromImage(trayIconImage(metric_, title_, color_, side, ratio));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : kTraySizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

private:
    Metric metric_;
    QString title_;
    QColor color_;
};

} // namespace

QIcon trayIcon(Metric metric, const QString& title, const QColor& color)
{
    return QIcon(new TrayIconEngine(metric, title, color));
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
