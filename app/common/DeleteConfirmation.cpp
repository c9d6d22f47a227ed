#include "app/common/DeleteConfirmation.h"

#include <memory>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/common/DialogLooks.h"
#include "app/common/TextLabels.h"

namespace vesk {

QString curlyQuoted(const std::string& name)
{
    return QStringLiteral("\u201C") + fromUtf8(name) + QStringLiteral("\u201D");
}

QMessageBox* openDeleteConfirmation(QWidget* parent, QObject* owner, const std::string& name, const QString& message,
    std::function<void()> remove, std::function<void(QMessageBox*)> closed)
{
    const QString title = QCoreApplication::translate("vesk::DeleteConfirmation", "Delete %1?").arg(curlyQuoted(name));
    auto* dialog = new QMessageBox(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setText(title);
    dialog->setTextFormat(Qt::PlainText);
    dialog->setInformativeText(message);
    QPushButton* removeButton = dialog->addButton(
        QCoreApplication::translate("vesk::DeleteConfirmation", "Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = dialog->addButton(QMessageBox::Cancel);
    removeButton->setAutoDefault(false);
    dialog->setDefaultButton(cancel);
    dialog->setEscapeButton(cancel);
    markDestructive(*removeButton);
    applyDialogLook(*dialog);
    // The dialog's parent is the window, which may outlive the view that asked (its tab left): then the dialog
    // closes without calling back. A flag, not a QPointer: a widget says it is destroyed while a QPointer to it
    // still holds.
    const auto asking = std::make_shared<bool>(true);
    QObject::connect(dialog, &QMessageBox::buttonClicked, dialog,
        [removeButton, asking, remove = std::move(remove)](QAbstractButton* button) {
            if (button == removeButton && *asking && remove)
                remove();
        });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, asking, closed = std::move(closed)] {
        if (*asking && closed)
            closed(dialog);
    });
    QObject::connect(owner, &QObject::destroyed, dialog, [dialog, asking] {
        *asking = false;
        dialog->close();
    });
    dialog->open();
    return dialog;
}

} // namespace vesk
