#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QFont>
#include <QRectF>
#include <QString>

#include "views/ViewContext.h"

class QPainter;

namespace vesk {

// Today's count against the daily target: one capsule per unit up to a target of 20, one bar above.
struct QuotaMeter {
    std::int64_t count = 0;
    std::int64_t target = 0;
    qreal height = 6; // of the bar
};

struct QuotaMeterLayout {
    bool segmented = true;
    qreal spacing = 0; // between segments
    qreal segmentWidth = 0;
    std::vector<QRectF> segments; // left to right; the first `filledSegments` are filled
    std::int64_t filledSegments = 0;
    QRectF bar; // the bar's place: the track of the continuous form
    QRectF fill; // the continuous form's filled part
    double fraction = 0; // of the continuous form
    QString overflow; // "+N" when the count has passed the target
    QRectF overflowRect;
};

inline constexpr std::int64_t kLargestSegmentedTarget = 20;

QFont quotaMeterOverflowFont();
QuotaMeterLayout layoutQuotaMeter(const QuotaMeter& meter, const QRectF& rect);
void paintQuotaMeter(QPainter& painter, const QRectF& rect, const QuotaMeter& meter, const ViewContext& context);

// "3 of 5".
QString quotaMeterAccessibleName(const QuotaMeter& meter);

} // namespace vesk
