#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace vesk {

class LoginItem;
class QuotaNotifier;
class WrappingLabel;

// The "General" block: whether the program starts at login, with a note while the desktop keeps the entry
// switched off and the last failure to change it. The status is read when the block is built, and each time the program
// becomes active again it reads the entry's status anew (the user may have changed it in the desktop's startup
// applications) and asks whether notifications can be shown, for the pull-request block's warning.
class GeneralSection : public QWidget {
    Q_OBJECT

public:
    GeneralSection(LoginItem& loginItem, QuotaNotifier& notifier, QWidget* parent = nullptr);

    QCheckBox& openAtLogin() const { return *openAtLogin_; }
    WrappingLabel& switchedOff() const { return *switchedOff_; }
    WrappingLabel& error() const { return *error_; }

private:
    void showStatus();

    LoginItem& loginItem_;
    QuotaNotifier& notifier_;
    QCheckBox* openAtLogin_;
    WrappingLabel* switchedOff_;
    WrappingLabel* error_;
};

} // namespace vesk
