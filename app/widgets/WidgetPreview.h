#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "app/common/SyncLine.h"
#include "model/Instant.h"
#include "settings/WidgetSize.h"
#include "snapshot/DashboardSnapshot.h"

namespace vesk {

class WidgetContentView;

// One widget size as the desktop widget draws it, inside the Widgets tab: the widget's own content over the
// model's snapshot in the application's theme, on the plain rounded card of the widget's frame (the tertiary fill,
// a separator line inside its edge). The moment drawn is the clock's, drawn again at each turn of the sync's age,
// at the same marks as the widget's timeline. It takes no clicks and no pointer: everything passes through it.
class WidgetPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 20;

    WidgetPreview(WidgetSize size, std::function<Instant()> clock, QWidget* parent = nullptr);

    WidgetSize widgetSize() const { return size_; }
    // A new snapshot, drawn for the clock's present.
    void setSnapshot(const DashboardSnapshot& snapshot);

    const WidgetContentView& content() const { return *content_; }
    const SyncLineTimer& ageTimer() const { return age_; }
    QSize sizeHint() const override;

    // The first instant after `now` at which the widget's wording of the age moves on; none without a sync.
    static std::optional<Instant> nextAgeTurn(std::optional<Instant> synced, Instant now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WidgetSize size_;
    std::function<Instant()> clock_;
    WidgetContentView* content_;
    SyncLineTimer age_;
};

} // namespace vesk
