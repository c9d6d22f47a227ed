#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vesk {

class AppModel;
class BusySpinner;
class InfoButton;
class SyncLineLabel;
class WrappingLabel;

// The account's round badge: its first letter upper-cased on the accent at 0.16, or a person without an account.
class AccountAvatar final : public QWidget {
public:
    explicit AccountAvatar(QWidget* parent = nullptr);

    // Empty shows the person.
    const QString& letter() const { return letter_; }
    void setLetter(const QString& letter);
    QSize sizeHint() const override { return {36, 36}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString letter_;
};

// The Username block: which account is measured and how its data stands (the account row), the GitHub username
// read without a token (the username row, locked while tokens are saved) and the note on where the account comes
// from. The field is loaded from the settings once, when the block is built, and then left to the user: a
// change of the model never resets it.
class UsernameSection final : public QWidget {
    Q_OBJECT

public:
    explicit UsernameSection(AppModel& model, QWidget* parent = nullptr);

    // A GitHub username as typed: one ASCII letter or digit, then up to 38 letters, digits or hyphens.
    static bool isValidUsername(const QString& text);

    // Saves the field's text, trimmed of spaces and tabs, as the username when it is a valid one.
    void saveLogin();
    // Puts the keyboard focus into the username field.
    void focusField();

    QWidget& usernameRow() const { return *usernameRow_; }
    QLineEdit& field() const { return *field_; }
    QPushButton& saveButton() const { return *save_; }
    const AccountAvatar& avatar() const { return *avatar_; }
    QLabel& nameLine() const { return *name_; }
    QLabel& detailLine() const { return *detail_; }
    // The sync status: the spinner and stage while a sync runs, else the age of the last sync.
    QString statusText() const;
    const BusySpinner& spinner() const { return *spinner_; }
    WrappingLabel& note() const { return *note_; }
    InfoButton& infoButton() const { return *info_; }

private:
    void refreshAccount();
    void refreshStatus();
    void refreshLock();
    void refreshSave();

    AppModel& model_;
    AccountAvatar* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* detail_ = nullptr;
    BusySpinner* spinner_ = nullptr;
    QLabel* stage_ = nullptr;
    SyncLineLabel* synced_ = nullptr;
    QWidget* usernameRow_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* save_ = nullptr;
    WrappingLabel* note_ = nullptr;
    InfoButton* info_ = nullptr;
};

} // namespace vesk
