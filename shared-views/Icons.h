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
    // Symbols of the application's screens.
    refresh, // an arrow going round clockwise: refresh now
    sync, // two arrows chasing each other round: the sync state
    close, // a cross
    chevronUp,
    chevronDown,
    warning, // an exclamation mark in a triangle outline
    warningFill, // a filled triangle with the exclamation mark cut out: a notice, a token that does not count
    download, // a filled circle with a downward arrow cut out: an update
    seal, // a filled rosette with a check mark cut out: a target reached
    checkCircle, // a check in a circle: a token that counts
    info, // an "i" in a circle
    key, // a key with a filled bow: counting with a token
    keyOutline, // a key drawn in outline, lying flat: tokens to add or to check
    person, // a person: counting without a token
    account, // a person in a circle: the measured account
    accountQuestion, // a person in a circle with a question mark: no account yet
    accountCross, // a person in a circle with a cross: another account's token
    hourglass,
    palette, // a painter's palette: colours
    stack, // two stacked squares: saved configurations
    window, // a window with its title bar: the main window
    power, // quitting
    question, // a question mark in a circle: more about a setting
    lockOpen, // an open padlock: a less safe choice allowed
    eye, // an eye: colour-blind safe
    checkCircleFill, // a filled disc with a check mark cut out: the theme in use
    chevronUpDown, // a pop-up control's face
    checkmark, // the chosen line of a list
    location, // an arrow pointing up and to the right: this computer's own place
};

Icon metricIcon(Metric metric);

// Drawn in one colour (a template image), fitted into the rectangle's largest centred square.
void paintIcon(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color);
QPixmap iconPixmap(Icon icon, int side, qreal devicePixelRatio, const QColor& color);

} // namespace vesk
