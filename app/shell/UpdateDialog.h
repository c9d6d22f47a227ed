#pragma once

#include <QMessageBox>

#include "platform/Updater.h"

class QPushButton;

namespace vesk {

// What a check for updates the user asked for found: an offer with a button that opens its release page, the
// word that this build is the newest, or why the check failed. It lives as long as the application (the panel
// that started the check is closed by then) and shows each result the user asked for; scheduled checks only mark
// the pending version.
class UpdateDialog final : public QMessageBox {
    Q_OBJECT

public:
    explicit UpdateDialog(Updater& updater, QWidget* parent = nullptr);

    // Shows a check's result; one the user did not ask for is left to the panel's notice.
    void present(const UpdateCheckResult& result);

    // The offer's button; hidden when there is no offer.
    QPushButton& viewButton() const { return *view_; }
    QPushButton& closeButton() const { return *close_; }

private:
    Updater& updater_;
    QPushButton* view_;
    QPushButton* close_;
};

} // namespace vesk
