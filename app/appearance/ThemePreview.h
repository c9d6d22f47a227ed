#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QWidget>

#include "snapshot/DashboardSnapshot.h"

namespace vesk {

// The fixed sample data of the theme previews, from 2026-01-04 on, one day per count. With `averages`, each day
// carries the mean of its count and those of up to six days before it in the series (so the first days average
// over what there is, unlike the dashboard's moving average).
std::vector<DashboardSnapshot::Point> previewSeries(const std::vector<std::int64_t>& counts, bool averages);
// Seven days counting 0 to 6, without averages.
const std::vector<DashboardSnapshot::Point>& previewTileSample();
// Three weeks of varied counts with their averages.
const std::vector<DashboardSnapshot::Point>& previewChartSample();

// A small card of sample data in whatever theme and appearance its surroundings give it: a week of day tiles, a
// column chart with its average and a quota meter at three of five. It sets no theme and draws no background of
// its own; one element for screen readers.
class ThemePreview final : public QWidget {
public:
    static constexpr int kMargin = 10;
    static constexpr int kSpacing = 8;
    static constexpr int kTileHeight = 22;
    static constexpr int kTileSpacing = 3;
    static constexpr int kChartHeight = 54;
    static constexpr int kMeterHeight = 8;

    explicit ThemePreview(QString title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }

    // Where each part is drawn inside a card of that width.
    struct Layout {
        QRectF title;
        std::vector<QRectF> tiles;
        QRectF chart;
        QRectF meter;
        int height = 0;
    };
    Layout layout(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

} // namespace vesk
