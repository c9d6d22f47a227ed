#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "model/AppearanceMode.h"
#include "model/BuildStamp.h"
#include "model/Instant.h"
#include "settings/WidgetSize.h"
#include "snapshot/DashboardSnapshot.h"
#include "views/AccessibleItem.h"
#include "views/TextStyle.h"
#include "views/ViewContext.h"

class QPainter;
class QPalette;

namespace vesk {

// Everything the desktop widget shows for one size, drawn from the snapshot alone.
struct WidgetContent {
    std::optional<DashboardSnapshot> snapshot; // none: no file, or one that could not be read
    WidgetSize size = WidgetSize::small;
    Instant now {}; // the moment drawn, for the sync's age
    BuildStamp reader; // the build of the program that draws it, compared with the snapshot's writer
};

// What the content shows, decided in this order: a message when the panel cannot be drawn, else the size's layout.
enum class WidgetContentState {
    layout,
    tokenNeeded, // a pull-request metric without a usable token
    noData, // no snapshot
    updateApp, // a snapshot without a panel for this size, from an older application
    notConfigured, // no username yet
};

struct WidgetContentModel {
    WidgetContentState state = WidgetContentState::noData;
    QString title; // of a message
    QString text;
    std::optional<DashboardSnapshot::Widget> panel; // the layout's panel
    std::optional<DashboardSnapshot::Quota> quota; // when the headline shows the quota and the snapshot has one
    QString count; // the quota's count, or today's count, or an en dash
    QString target; // "/ 5" with a quota
    QString caption; // "PRs opened today", or "contributions today so far"
    QString syncLine; // small: "Synced 3:04 PM" or "Synced never"
    QString footerSync; // medium and large: the sync's time and age
    QString footerWindow; // medium and large: the days shown
    bool mismatch = false; // the note that another build wrote the snapshot
};

WidgetContentModel widgetContentModel(const WidgetContent& content, const ViewContext& context);

struct WidgetContentLayout {
    WidgetContentModel model;
    QRectF icon; // message
    QRectF title;
    TextLines titleLines;
    QRectF text;
    TextLines textLines;
    QRectF count; // headline
    QRectF target;
    QRectF meter;
    QRectF caption;
    TextLines captionLines;
    QRectF body; // the week strip, the chart or the calendar grid
    QRectF syncLine; // small
    QRectF footerSync; // medium and large
    QString footerSyncShown; // cut to its room
    QRectF footerWindow;
    QRectF note;
    TextLines noteLines;
};

// The content in a rectangle inside the widget's margins.
WidgetContentLayout layoutWidgetContent(const QRectF& rect, const WidgetContent& content, const ViewContext& context);
void paintWidgetContent(
    QPainter& painter, const QRectF& rect, const WidgetContent& content, const ViewContext& context);
std::vector<AccessibleItem> widgetContentItems(
    const QRectF& rect, const WidgetContent& content, const ViewContext& context);

// The frames of the three sizes (the Widgets tab's previews and the desktop widget alike), with the margin inside.
inline constexpr qreal kWidgetMargin = 16;
QSizeF widgetFrameSize(WidgetSize size);

// The appearance a widget draws in and the background under it: the theme's backgrounds when the snapshot forces
// light or dark, the desktop's own (its palette) with the tertiary fill otherwise.
struct WidgetLook {
    bool dark = false;
    QColor background;
};
WidgetLook widgetLook(std::optional<AppearanceMode> appearance, const QPalette& desktop);
// The plain fill under a widget or preview that follows the desktop.
QColor tertiaryFill(const QPalette& desktop);

// The content inside a frame's margin; the frame's background is the caller's.
void paintWidget(QPainter& painter, const QRectF& frame, const WidgetContent& content, const ViewContext& context);
// One widget of `content.size` as an image: the background, then the content inside the margin.
QImage renderWidget(
    const WidgetContent& content, const ViewContext& context, const QColor& background, qreal devicePixelRatio);

} // namespace vesk
