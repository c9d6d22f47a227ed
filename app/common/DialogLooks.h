#pragma once

class QPushButton;
class QWidget;

namespace vesk {

// Wide enough that a window manager shows a dialog's whole title beside the program's name.
constexpr int kDialogMinimumWidth = 400;

// A dialog as the program shows them: at least kDialogMinimumWidth wide, its buttons text alone (a platform
// theme would give the standard ones icons).
void applyDialogLook(QWidget& dialog);
// The button of an action that destroys something, its label in the destructive tone.
void markDestructive(QPushButton& button);

} // namespace vesk
