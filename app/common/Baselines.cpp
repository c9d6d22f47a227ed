/*
 * Derives text positions from font metrics and evens out columns through their top margins.
 */
#include "app/common/Baselines.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLayout>

namespace vesk {

int centredBaseline(const QFont& font, int boxHeight)
{
    const QFontMetrics metrics(font);
    // A box of 30 with a line height of 16 and an ascent of 12 gives 7 + 12 = 19.
    return (boxHeight - metrics.height()) / 2 + metrics.ascent();
}

int firstLineDrop(const QFont& font, int controlHeight)
{
    return std::max(0, (controlHeight - QFontMetrics(font).height()) / 2);
}

void alignFirstBaselines(const QList<QLayout*>& columns, const QList<int>& baselines)
{
    const int lowest = baselines.isEmpty() ? 0 : *std::max_element(baselines.begin(), baselines.end());
    for (qsizetype i = 0; i < columns.size() && i < baselines.size(); ++i) {
        QMargins margins = columns[i]->contentsMargins();
        // Replaces any top margin already set: baselines 12 and 18 give margins 6 and 0.
        margins.setTop(lowest - baselines[i]);
        if (margins != columns[i]->contentsMargins())
            columns[i]->setContentsMargins(margins);
    }
}

} // namespace vesk
