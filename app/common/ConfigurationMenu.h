#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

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

// What a naming dialog does: save under a new name, or rename the saved item with `id`.
struct NamingRequest {
    enum class Kind { save, rename };
    Kind kind = Kind::save;
    std::string id;

    bool operator==(const NamingRequest&) const = default;
};

// The naming dialog of one view, over its window: at most one open at a time, the name as typed kept, the request
// forgotten however the dialog closes. The dialog goes with the view that opened it.
class NamingFlow {
public:
    struct Texts {
        QString title;
        QString message; // none when empty
        QString confirm;
    };

    NamingFlow() = default;
    NamingFlow(const NamingFlow&) = delete;
    NamingFlow& operator=(const NamingFlow&) = delete;
    ~NamingFlow();

    // Closes a dialog still open, then opens one filled with `name`;
    // `confirmed` runs when its confirm button is pressed with a name. The request is taken by value: closing the
    // open dialog ends the request it holds, which may be the one passed.
    void begin(QWidget& owner, NamingRequest request, const QString& name, const Texts& texts,
        const std::function<void()>& confirmed);
    // The request and the typed name, trimmed of white space and line breaks, when there are both; then the
    // request is consumed and the dialog closes as accepted.
    std::optional<std::pair<NamingRequest, std::string>> finish();

    const std::optional<NamingRequest>& request() const { return request_; }
    const QString& nameText() const { return nameText_; }
    ConfigurationNamingDialog* dialog() const { return dialog_; }

private:
    std::optional<NamingRequest> request_;
    QString nameText_;
    QPointer<ConfigurationNamingDialog> dialog_;
};

// The pull-down menu of saved configurations. Its title names the configuration in use and says when the
// dashboard has drifted from it. Choosing a configuration applies it; with `manages` on, the menu also saves the
// current setup under a new name and updates, renames or deletes the configuration in use. Every change goes
// through the model; the menu's items are built anew each time it opens, from the model's settings.
class ConfigurationMenu : public QToolButton {
    Q_OBJECT

public:
    // What the naming dialog does: save the current setup anew, or rename the configuration with `id`.
    using Naming = NamingRequest;

    ConfigurationMenu(AppModel& model, bool manages, QWidget* parent = nullptr);

    // "Configurations", the name of the configuration in use, or that name followed by " (edited)".
    static QString menuTitle(const DashboardSettings& settings);

    bool manages() const { return manages_; }

    // Opens the naming dialog, its field filled with the configuration's name or a proposed one.
    void beginNaming(const Naming& naming);
    // Opens the confirmation of deleting the configuration (a copy: closing an open one ends `deleting()`).
    void beginDeleting(SavedConfiguration configuration);

    const std::optional<Naming>& naming() const { return naming_.request(); }
    const std::optional<SavedConfiguration>& deleting() const { return deleting_; }
    // The dialogs while they are open.
    ConfigurationNamingDialog* namingDialog() const { return naming_.dialog(); }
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
    NamingFlow naming_;
    std::optional<SavedConfiguration> deleting_;
    QPointer<QMessageBox> deleteDialog_;
};

// A text from data as a menu or button shows it verbatim: "&" is not a mnemonic and a tab no column.
QString plainMenuText(const QString& text);

} // namespace vesk
