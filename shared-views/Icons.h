#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

#include "model/Metric.h"

class QPainter;

namespace vesk {

// The icons the drawings and screens use, drawn by us as strokes on a 16-unit grid.
enum class Icon {
    calendar, // contributions
    pullRequest, // pull requests opened
    merge, // authored pull requests merged
    gauge, // the widget's message block
    // The screens' symbols.
    refresh, // a clockwise arrow
    close, // a cross
    chevronUp,
    chevronDown,
    warning, // an exclamation mark in a triangle
    seal, // a check in a rosette: a target reached
    checkCircle, // a check in a circle: a token that counts
    info, // an "i" in a circle
    key, // a key lying flat
    person,
    personQuestion, // a person with a question mark: no account yet
    personCross, // a person with a cross: another account's token
    hourglass,
    palette, // a painter's palette: colours
};

Icon metricIcon(Metric metric);

// Drawn in one colour (a template image), fitted into the rectangle's largest centred square.
void paintIcon(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color);
QPixmap iconPixmap(Icon icon, int side, qreal devicePixelRatio, const QColor& color);

} // namespace vesk
