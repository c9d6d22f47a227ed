/*
 * Ties a checkbox and a button to the updater: clicks go to it, and its change signal sets the
 * checkbox again. The updater holds the setting, so this widget keeps no copy.
 */
#include "app/settings/UpdatesSection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/SettingWrite.h"
#include "platform/Updater.h"

namespace vesk {

UpdatesSection::UpdatesSection(Updater& updater, QWidget* parent)
    : QWidget(parent)
    , updater_(updater)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    automatic_ = new QCheckBox(tr("Check for updates automatically"));
    // Uses clicked, which setChecked() doesn't emit, so showing the updater's state is never
    // written back to it.
    connect(automatic_, &QCheckBox::clicked, this, [this](bool on) { updater_.setChecksAutomatically(on); });
    rows->addWidget(automatic_);
    checkNow_ = new QPushButton(tr("Check for Updates…"));
    connect(checkNow_, &QPushButton::clicked, this, [this] { updater_.checkForUpdates(); });
    auto* button = new QHBoxLayout;
    button->addWidget(checkNow_);
    button->addStretch(1);
    rows->addLayout(button);

    const auto show = [this] {
        showBlocked(*automatic_, [this](QCheckBox& box) { box.setChecked(updater_.checksAutomatically()); });
    };
    connect(&updater_, &Updater::checksAutomaticallyChanged, this, show);
    show();
    // Decided once, at construction. An explicit hide() also holds when the parent is shown later.
    if (!isOffered(updater_))
        hide();
}

bool UpdatesSection::isOffered(const Updater& updater)
{
    return updater.isConfigured();
}

} // namespace vesk
