/*
 * Lays out the dashboard's title on the left and the account, data source and sync state on the
 * right. The constructor builds all widgets once, and refresh then fills them from a snapshot and
 * from the model, which supplies the running state and its title. Showing or hiding a row changes
 * which text comes first on the right, so each refresh ends by aligning the two columns again. The
 * refresh button only asks the model to start; the header shows the result at its next refresh.
 */
#include "app/dashboard/DashboardHeader.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/common/Baselines.h"
#include "app/common/BusySpinner.h"
#include "app/common/GlassLooks.h"
#include "app/common/SymbolButton.h"
#include "app/common/SyncLine.h"
#include "app/common/Tone.h"
#include "app/dashboard/ConnectionBadge.h"
#include "app/model/AppModel.h"
#include "views/TextStyle.h"

namespace vesk {

DashboardHeader::DashboardHeader(AppModel& model, std::function<void()> manageTokens, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    titles_ = new QVBoxLayout;
    auto* titles = titles_;
    titles->setSpacing(2);
    title_ = new QLabel(tr("Veskograph"));
    title_->setFont(viewFont(TextStyle::largeTitle, QFont::DemiBold));
    titles->addWidget(title_);
    auto* tagline = new QLabel(tr("Your daily vesk, quantified."));
    tagline->setFont(viewFont(TextStyle::body));
    setTone(*tagline, Tone::secondary);
    titles->addWidget(tagline);
    row->addLayout(titles);
    // Both columns hang from the top of the row, so their baselines can be compared as distances
    // from one common edge.
    row->setAlignment(titles, Qt::AlignTop);
    row->addStretch(1);

    status_ = new QVBoxLayout;
    auto* status = status_;
    status->setSpacing(6);
    // A widget of its own, so that the login and the badge are hidden together and leave no empty
    // line.
    accountRow_ = new QWidget;
    auto* accountRow = new QHBoxLayout(accountRow_);
    accountRow->setContentsMargins(0, 0, 0, 0);
    accountRow->setSpacing(8);
    account_ = new QLabel;
    account_->setTextFormat(Qt::PlainText);
    account_->setFont(viewFont(TextStyle::callout, QFont::Medium));
    accountRow->addWidget(account_, 0, Qt::AlignVCenter);
    badge_ = new ConnectionBadge(model, std::move(manageTokens));
    accountRow->addWidget(badge_, 0, Qt::AlignVCenter);
    status->addWidget(accountRow_, 0, Qt::AlignRight);

    auto* syncRow = new QHBoxLayout;
    syncRow->setSpacing(6);
    syncLine_ = new SyncLineLabel(model.clock());
    syncLine_->setFont(viewFont(TextStyle::caption));
    setTone(*syncLine_, Tone::secondary);
    syncRow->addWidget(syncLine_, 0, Qt::AlignVCenter);
    refresh_ = new SymbolButton(Icon::refresh, Tone::accentText, 14);
    makeCircleButton(*refresh_);
    refresh_->setToolTip(tr("Refresh now"));
    refresh_->setAccessibleName(tr("Refresh now"));
    connect(refresh_, &QToolButton::clicked, this, [this] { model_.refresh(); });
    syncRow->addWidget(refresh_, 0, Qt::AlignVCenter);
    spinner_ = new BusySpinner(16);
    // Hidden from the start, since spinner and refresh button share one place and refresh shows
    // one of them at a time.
    spinner_->hide();
    syncRow->addWidget(spinner_, 0, Qt::AlignVCenter);
    status->addLayout(syncRow);
    status->setAlignment(syncRow, Qt::AlignRight);
    row->addLayout(status);
    row->setAlignment(status, Qt::AlignTop);
}

void DashboardHeader::refresh(const DashboardSnapshot& snapshot)
{
    accountRow_->setVisible(!snapshot.login.empty());
    account_->setText(QStringLiteral("@") + QString::fromStdString(snapshot.login));
    badge_->refresh();
    syncLine_->setSynced(snapshot.lastSuccessfulSync);

    const bool running = model_.gate().isRunning();
    refresh_->setVisible(!running);
    // Without a login the button stays in view but cannot be pressed.
    refresh_->setEnabled(!snapshot.login.empty());
    spinner_->setVisible(running);
    const QString stage = QString::fromStdString(model_.refreshTitle());
    // The spinner has no text, so the stage is given both as tooltip and to screen readers.
    spinner_->setToolTip(stage);
    spinner_->setAccessibleName(stage);
    // Has to come last: it asks which widgets are hidden and measures texts set above.
    alignBaselines();
}

void DashboardHeader::alignBaselines()
{
    // The row stands on the first text baselines: the title's and the first line's of the right column, which is
    // "@login" beside the badge, or the sync line while no account is known.
    const int titleBaseline = centredBaseline(title_->font(), title_->sizeHint().height());
    int statusBaseline = 0;
    // isHidden tells whether the row itself was hidden. isVisible would also be false while the
    // window is not yet shown, and would pick the wrong line then.
    if (!accountRow_->isHidden()) {
        const int row = std::max(account_->sizeHint().height(), badge_->sizeHint().height());
        // The label is centred in the taller of the two widgets. With a label 18 high and a badge
        // 24 high, it starts (24 - 18) / 2 = 3 pixels down, and its own baseline is added to that.
        statusBaseline = (row - account_->sizeHint().height()) / 2
            + centredBaseline(account_->font(), account_->sizeHint().height());
    } else {
        // Only the control now in view decides the height of the sync row, as a hidden one takes
        // no space.
        const QWidget& control = refresh_->isHidden() ? static_cast<QWidget&>(*spinner_) : *refresh_;
        const int row = std::max(syncLine_->sizeHint().height(), control.sizeHint().height());
        statusBaseline = (row - syncLine_->sizeHint().height()) / 2
            + centredBaseline(syncLine_->font(), syncLine_->sizeHint().height());
    }
    // The two lists are matched by position, so the title's baseline must stay first.
    alignFirstBaselines({titles_, status_}, {titleBaseline, statusBaseline});
}

} // namespace vesk
