#pragma once

#include <optional>
#include <string>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include "settings/DashboardSettings.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vesk {

class AppModel;

// The dialog that names a configuration: a name field and a confirm button that stays disabled while the name,
// trimmed of white space and line breaks, is empty. Escape and Cancel dismiss it.
class ConfigurationNamingDialog : public QDialog {
    Q_OBJECT

public:
    // `confirm` is the confirm button's text; an empty `message` shows none.
    ConfigurationNamingDialog(
        const QString& title, const QString& message, const QString& confirm, const QString& name, QWidget* parent);

    QLineEdit& nameField() const { return *field_; }
    QPushButton& confirmButton() const { return *confirm_; }
    QPushButton& cancelButton() const { return *cancel_; }
    QLabel* messageLabel() const { return message_; }
    // The name without leading and trailing white space and line breaks.
    std::string trimmedName() const;

signals:
    // The confirm button was pressed with a name; the owner commits it and closes the dialog.
    void confirmed();

private:
    QLabel* message_ = nullptr;
    QLineEdit* field_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};

// The pull-down menu of saved configurations. Its title names the configuration in use and says when the
// dashboard has drifted from it. Choosing a configuration applies it; with `manages` on, the menu also saves the
// current setup under a new name and updates, renames or deletes the configuration in use. Every change goes
// through the model; the menu's items are built anew each time it opens, from the model's settings.
class ConfigurationMenu : public QToolButton {
    Q_OBJECT

public:
    // What the naming dialog does: save the current setup anew, or rename the configuration with `id`.
    struct Naming {
        enum class Kind { save, rename };
        Kind kind = Kind::save;
        std::string id;

        bool operator==(const Naming&) const = default;
    };

    ConfigurationMenu(AppModel& model, bool manages, QWidget* parent = nullptr);

    // "Configurations", the name of the configuration in use, or that name followed by " (edited)".
    static QString menuTitle(const DashboardSettings& settings);

    bool manages() const { return manages_; }

    // Opens the naming dialog, its field filled with the configuration's name or a proposed one.
    void beginNaming(const Naming& naming);
    // Opens the confirmation of deleting the configuration.
    void beginDeleting(const SavedConfiguration& configuration);

    const std::optional<Naming>& naming() const { return naming_; }
    const std::optional<SavedConfiguration>& deleting() const { return deleting_; }
    // The dialogs while they are open.
    ConfigurationNamingDialog* namingDialog() const { return namingDialog_; }
    QMessageBox* deleteDialog() const { return deleteDialog_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    // Borderless (without `manages`): the title and a small chevron, as a menu button inside a list.
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshTitle();
    void rebuildMenu();
    void commitName();

    AppModel& model_;
    bool manages_;
    QMenu* menu_;
    QString title_;
    std::optional<Naming> naming_;
    QString nameText_;
    std::optional<SavedConfiguration> deleting_;
    QPointer<ConfigurationNamingDialog> namingDialog_;
    QPointer<QMessageBox> deleteDialog_;
};

// A text from data as a menu or button shows it verbatim: "&" is not a mnemonic and a tab no column.
QString plainMenuText(const QString& text);

} // namespace vesk
