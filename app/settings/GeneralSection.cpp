/*
 * Shows a checkbox, a note and an error line that mirror the login item. A click goes to the login
 * item first, and showStatus() then redraws all three from what it reports, so the widgets hold no
 * state of their own. Changes it signals take the same path.
 */
#include "app/settings/GeneralSection.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "platform/LoginItem.h"
#include "platform/QuotaNotifier.h"

namespace vesk {

GeneralSection::GeneralSection(LoginItem& loginItem, QuotaNotifier& notifier, QWidget* parent)
    : QWidget(parent)
    , loginItem_(loginItem)
    , notifier_(notifier)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    openAtLogin_ = new QCheckBox(tr("Open at login"));
    // clicked comes from the user's action and not from setChecked(), so showing the status cannot
    // write it back.
    connect(openAtLogin_, &QCheckBox::clicked, this, [this](bool on) {
        loginItem_.setEnabled(on);
        showStatus(); // the status may not have changed, and the box must show it again
    });
    rows->addWidget(openAtLogin_);
    switchedOff_ = makeNote(tr("Switched off in your desktop's startup applications."));
    rows->addWidget(switchedOff_);
    error_ = makeNote({});
    rows->addWidget(error_);

    // The shell's login item outlives the tab: what it last read may be old by the time the tab is built.
    loginItem_.refresh();
    connect(&loginItem_, &LoginItem::statusChanged, this, &GeneralSection::showStatus);
    connect(&loginItem_, &LoginItem::errorChanged, this, &GeneralSection::showStatus);
    // With `this` as context, the connection to the longer-lived application object ends with this
    // block.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        loginItem_.refresh();
        notifier_.refreshStatus();
    });
    // The refresh above ran before the signals were connected, so its result is shown here.
    showStatus();
}

void GeneralSection::showStatus()
{
    const LoginItem::Status status = loginItem_.status();
    showBlocked(*openAtLogin_, [status](QCheckBox& box) {
        box.setChecked(status == LoginItem::Status::enabled || status == LoginItem::Status::requiresApproval);
    });
    switchedOff_->setVisible(status == LoginItem::Status::requiresApproval);
    const auto& error = loginItem_.error();
    error_->setText(error ? fromUtf8(*error) : QString());
    error_->setVisible(error.has_value());
}

} // namespace vesk
