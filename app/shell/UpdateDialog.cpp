/*
 * A single message box is reused for the results of update checks. The constructor creates both
 * buttons and subscribes to the updater; each finished check then reaches present(), which
 * rewrites the box for its outcome, and the release button leads back into the updater.
 */
#include "app/shell/UpdateDialog.h"

#include <QLabel>
#include <QPushButton>

namespace vesk {

UpdateDialog::UpdateDialog(Updater& updater, QWidget* parent)
    : QMessageBox(parent)
    , updater_(updater)
{
    setWindowTitle(tr("Veskograph Update"));
    setTextFormat(Qt::PlainText);
    view_ = addButton(tr("View Release"), QMessageBox::AcceptRole);
    close_ = addButton(QMessageBox::Close);
    setEscapeButton(close_);
    connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton* button) {
        if (button == view_)
            updater_.openUpdate();
    });
    connect(&updater_, &Updater::checkFinished, this, &UpdateDialog::present);
}

// An offer is tested before a problem, so a result holding both is shown as an offer; one holding
// neither means up to date.
void UpdateDialog::present(const UpdateCheckResult& result)
{
    if (!result.userInitiated)
        return;
    if (result.offer) {
        setIcon(QMessageBox::Information);
        setText(tr("Veskograph %1 is available").arg(QString::fromStdString(result.offer->version)));
        setInformativeText(tr("Its release page on GitHub says what is new and how to install it."));
    } else if (result.problem) {
        setIcon(QMessageBox::Warning);
        setText(tr("Could not check for updates"));
        setInformativeText(QString::fromStdString(*result.problem));
    } else {
        setIcon(QMessageBox::Information);
        setText(tr("Veskograph is up to date"));
        setInformativeText(tr("No newer version is available."));
    }
    // A problem may quote what came from the feed: the informative text is plain too.
    if (auto* informative = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    view_->setVisible(result.offer.has_value());
    // Follows the button's visibility, so Return never lands on the hidden one.
    setDefaultButton(result.offer ? view_ : close_);
    // Unlike exec(), this returns at once; a later result replaces the texts in place.
    show();
    raise();
    activateWindow();
}

} // namespace vesk
