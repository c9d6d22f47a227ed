#pragma once

#include <array>
#include <string_view>

#include <QPalette>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "settings/WidgetSize.h"
#include "snapshot/DashboardSnapshot.h"
#include "theme/VeskTheme.h"
#include "views/ViewContext.h"
#include "views/ViewWidgets.h"
#include "views/WidgetContent.h"
#include "widget/SnapshotEntry.h"

namespace vesk {

// The desktop widget as the desktop sees it: no options of its own, three sizes, one click target.
namespace VeskographWidget {

inline constexpr std::string_view kind = "VeskographWidget";
inline constexpr std::array<WidgetSize, 3> supportedSizes {WidgetSize::small, WidgetSize::medium, WidgetSize::large};

QString displayName();
QString description();
// What a click hands to the desktop: the application's main window.
QUrl url();

} // namespace VeskographWidget

// What an entry is drawn with: the snapshot's theme (the standard theme without one), and the appearance and
// background the snapshot forces, or the desktop's with its tertiary fill.
struct WidgetEntryStyle {
    VeskTheme theme = VeskTheme::standard();
    WidgetLook look;
    bool forced = false; // the snapshot asks for light or dark whatever the desktop shows

    // The context of the entry's drawings: the theme in the look's appearance, always in full colour.
    ViewContext context() const;
};

WidgetEntryStyle widgetEntryStyle(const DashboardSnapshot* snapshot, const QPalette& desktop);
// The content of one entry in one size, compared with this program's own build.
WidgetContent widgetEntryContent(const SnapshotEntry& entry, WidgetSize size);
// One entry drawn as the widget shows it, background included, for a desktop of `desktop`'s appearance.
QImage renderWidgetEntry(
    const SnapshotEntry& entry, WidgetSize size, const QPalette& desktop, qreal devicePixelRatio = 1);

// The entry view: one entry in one size on its background. The theme and a forced appearance are set on this
// widget, so the content inside draws in them; otherwise it follows the application's (the desktop's) palette.
class VeskographWidgetView final : public QWidget {
public:
    explicit VeskographWidgetView(WidgetSize size, QWidget* parent = nullptr);

    WidgetSize widgetSize() const { return size_; }
    const SnapshotEntry& entry() const { return entry_; }
    // An entry of the same timeline (the same snapshot) only moves the present drawn.
    void setEntry(const SnapshotEntry& entry);

    // As decided for the current snapshot and, unless it forces an appearance, the desktop as it is now.
    const WidgetEntryStyle& style() const { return style_; }
    const WidgetContentView& content() const { return *content_; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    WidgetSize size_;
    SnapshotEntry entry_;
    WidgetEntryStyle style_;
    WidgetContentView* content_;
};

} // namespace vesk
