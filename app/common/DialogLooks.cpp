#include "app/common/DialogLooks.h"

#include <QGridLayout>
#include <QIcon>
#include <QPushButton>
#include <QWidget>

#include "app/common/Tone.h"

namespace vesk {

void applyDialogLook(QWidget& dialog)
{
    dialog.setMinimumWidth(kDialogMinimumWidth);
    // A message box sizes itself from its layout alone, so the width goes in as a spacer across it.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addItem(
            new QSpacerItem(kDialogMinimumWidth - grid->contentsMargins().left() - grid->contentsMargins().right(), 0,
                QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        button->setIcon(QIcon());
}

void markDestructive(QPushButton& button)
{
    setTone(button, Tone::destructive);
}

} // namespace vesk
