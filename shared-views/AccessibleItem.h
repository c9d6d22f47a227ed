#pragma once

#include <QRectF>
#include <QString>

namespace vesk {

// One part of a drawing that a screen reader and a tooltip name: a day of a strip, grid or chart. A pressable part
// is a button to a screen reader, and pressing it does what a click there does.
struct AccessibleItem {
    QRectF rect;
    QString name;
    bool pressable = false;
};

} // namespace vesk
