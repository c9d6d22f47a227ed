/*
 * Shows the account with its sync status, and lets the user edit the username that is saved as the
 * login. Model signals lead to a few refresh methods, which read the model again instead of
 * tracking what changed. They build on one another: refreshAccount() ends in refreshStatus(), and
 * refreshLock() ends in refreshSave(). Typed text reaches the settings only through saveLogin(),
 * which checks it first.
 */
#include "app/settings/UsernameSection.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/common/BusySpinner.h"
#include "app/common/InfoButton.h"
#include "app/common/SettingWrite.h"
#include "app/common/SyncLine.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "app/settings/SettingsRows.h"
#include "text/Text.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr qreal kAvatarFillOpacity = 0.16;
constexpr int kPersonSide = 18;

QString stageText(const std::optional<SyncStage>& stage)
{
    // A sync may be running before a stage is known, and the line then still needs a text.
    if (!stage)
        return UsernameSection::tr("Syncing…");
    return fromUtf8(label(*stage));
}

} // namespace

AccountAvatar::AccountAvatar(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void AccountAvatar::setLetter(const QString& letter)
{
    // An unchanged letter needs no repaint, and refreshAccount() sets it on every call.
    if (letter_ == letter)
        return;
    letter_ = letter;
    update();
}

void AccountAvatar::paintEvent(QPaintEvent*)
{
    // Colours are looked up on each paint rather than stored, so a repaint picks up the current
    // theme.
    const ViewContext context = viewContext(*this);
    const QColor tint = toneColor(Tone::accentText, context);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tint;
    // The same tint serves twice: faint for the disc, and at its own strength for the letter on
    // top.
    fill.setAlphaF(kAvatarFillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    // No letter means no account, and a person icon is drawn instead. Half the space left over
    // goes on each side: in a widget 40 wide, (40 - 18) / 2 puts the icon 11 from the edge.
    if (letter_.isEmpty()) {
        const QRectF person((width() - kPersonSide) / 2.0, (height() - kPersonSide) / 2.0, kPersonSide, kPersonSide);
        paintIcon(painter, person, Icon::person, toneColor(Tone::secondary, context));
        return;
    }
    painter.setPen(tint);
    painter.setFont(viewFont(TextStyle::title3, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, letter_);
}

UsernameSection::UsernameSection(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // The account row: one element for a screen reader, its name made of what it shows.
    auto* account = new QWidget(this);
    account->setObjectName(QStringLiteral("accountRow"));
    auto* accountRow = new QHBoxLayout(account);
    accountRow->setContentsMargins(0, 2, 0, 2);
    accountRow->setSpacing(12);
    avatar_ = new AccountAvatar(account);
    accountRow->addWidget(avatar_, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    name_ = new QLabel(account);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(viewFont(TextStyle::headline));
    lines->addWidget(name_);
    detail_ = new QLabel(account);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setFont(viewFont(TextStyle::callout));
    setTone(*detail_, Tone::secondary);
    lines->addWidget(detail_);
    accountRow->addLayout(lines, 1);
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    spinner_ = new BusySpinner(14, account);
    status->addWidget(spinner_, 0, Qt::AlignVCenter);
    stage_ = new QLabel(account);
    stage_->setTextFormat(Qt::PlainText);
    synced_ = new SyncLineLabel(model_.clock(), account);
    // The cast gives both entries the type QLabel*, without which the braced list has no single
    // type to loop over.
    for (QLabel* label : {stage_, static_cast<QLabel*>(synced_)}) {
        label->setFont(viewFont(TextStyle::caption));
        setTone(*label, Tone::secondary);
        status->addWidget(label, 0, Qt::AlignVCenter);
    }
    accountRow->addLayout(status);
    form->addRow(account);

    // The username row, anchored for the window's requests; locked while tokens are saved.
    usernameRow_ = new QWidget(this);
    usernameRow_->setObjectName(QStringLiteral("usernameRow"));
    auto* row = new QHBoxLayout(usernameRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("Username"), usernameRow_);
    row->addWidget(title);
    field_ = new QLineEdit(usernameRow_);
    field_->setPlaceholderText(tr("Enter username"));
    field_->setAccessibleName(tr("Username"));
    field_->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    title->setBuddy(field_);
    row->addWidget(field_, 1);
    save_ = new QPushButton(tr("Save"), usernameRow_);
    save_->setAutoDefault(false);
    row->addWidget(save_);
    form->addRow(usernameRow_);

    // The note on where the account comes from, with more about the public profile.
    note_ = makeNote({}, this);
    info_ = new InfoButton(QStringLiteral("About the public profile"),
        QStringList {
            tr("Without a token, Veskograph reads the contribution calendar on the public GitHub profile. That "
               "page is not an official API, so it can change or break."),
            tr("Private activity appears only as anonymous counts, and only if the profile shows private "
               "contributions."),
            tr("With tokens, the account is the tokens' owner and this username is kept for when you remove them.")},
        this);
    form->addRow(noteBesideControl(note_, info_));

    field_->setText(QString::fromStdString(model_.settings().login));
    connect(field_, &QLineEdit::textEdited, this, &UsernameSection::refreshSave);
    connect(field_, &QLineEdit::returnPressed, this, &UsernameSection::saveLogin);
    connect(save_, &QPushButton::clicked, this, &UsernameSection::saveLogin);

    // Only the fields this block shows; the field itself is never written from here on.
    connect(&model_, &AppModel::tokensChanged, this, [this] {
        // Tokens decide both whether the username can be edited and which account is shown, so
        // both parts are refreshed.
        refreshLock();
        refreshAccount();
    });
    connect(&model_, &AppModel::settingsChanged, this, [this] {
        // A newly saved login can change the account shown, and it is also what the typed text is
        // compared with to enable Save.
        refreshAccount();
        refreshSave();
    });
    connect(&model_, &AppModel::lastReportChanged, this, &UsernameSection::refreshAccount);
    connect(&model_, &AppModel::gateChanged, this, &UsernameSection::refreshStatus);
    connect(&model_, &AppModel::syncStageChanged, this, &UsernameSection::refreshStatus);
    connect(&model_, &AppModel::snapshotChanged, this, &UsernameSection::refreshStatus);
    // These two calls fill in everything, since they run refreshSave() and refreshStatus() in
    // turn.
    refreshLock();
    refreshAccount();
}

bool UsernameSection::isValidUsername(const QString& text)
{
    // The whole text: "$" alone would also match before a final line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9](?:[A-Za-z0-9-]{0,38})")));
    // One letter or digit, then up to 38 letters, digits or hyphens, which makes 1 to 39
    // characters. "a-b" matches; "-ab", "a b" and an empty text don't.
    return pattern.match(text).hasMatch();
}

void UsernameSection::saveLogin()
{
    // Return in the field comes here even while Save is disabled, so the text is checked again.
    // Spaces and tabs around it are dropped first: " abc " is saved as "abc".
    const QString login = QString::fromStdString(text::trimmingSpacesAndTabs(field_->text().toStdString()));
    if (!isValidUsername(login))
        return;
    writeSetting(model_, [&](DashboardSettings& settings) { settings.login = login.toStdString(); });
}

void UsernameSection::focusField()
{
    field_->setFocus(Qt::OtherFocusReason);
}

QString UsernameSection::statusText() const
{
    // Asks isHidden() rather than isVisible(), because a label in a window not yet shown is never
    // visible, although it may be meant to show. The stage goes first; refreshStatus() doesn't
    // show both labels at once.
    if (!stage_->isHidden())
        return stage_->text();
    return synced_->isHidden() ? QString() : synced_->text();
}

void UsernameSection::refreshAccount()
{
    const QString account = QString::fromStdString(model_.account());
    avatar_->setLetter(account.isEmpty() ? QString() : account.left(1).toUpper());
    name_->setText(account.isEmpty() ? tr("No account yet") : tr("@%1").arg(account));
    // Three cases: a known account shows its connection summary; tokens without an account mean
    // the owner is still to be found; with neither, the user is told how to start.
    if (!account.isEmpty())
        detail_->setText(QString::fromStdString(model_.connectionSummary()));
    else if (!model_.tokens().empty())
        detail_->setText(QStringLiteral("Checking your tokens…"));
    else
        detail_->setText(QStringLiteral("Add a token, or enter a username below."));

    // The note turns on tokens and not on the account: without tokens the public calendar is read,
    // and with them the wording waits until the owner is confirmed.
    if (model_.tokens().empty())
        note_->setText(QStringLiteral("Reads the public contribution calendar. Add a token for PR stats."));
    else if (!model_.hasConfirmedOwner())
        note_->setText(QStringLiteral("The account comes from your tokens once GitHub confirms who owns them."));
    else
        note_->setText(QStringLiteral("Using @") + account + QStringLiteral(" from ")
            + QString::fromStdString(model_.tokenSourcePhrase())
            + QStringLiteral(". This username is used again if you remove every token."));

    // Comes last, because the accessible name put together there reads the name and detail set
    // above.
    refreshStatus();
}

void UsernameSection::refreshStatus()
{
    const bool running = model_.gate().isRunning();
    const bool account = !model_.account().empty();
    const auto synced = model_.snapshot().lastSuccessfulSync;
    spinner_->setVisible(running);
    stage_->setVisible(running);
    // Set even when nothing runs. The label is hidden then, and statusText() passes over it.
    stage_->setText(stageText(model_.syncStage()));
    synced_->setSynced(synced);
    // Gives way to the stage during a run. Otherwise it needs a past sync or an account; with
    // neither there is nothing to report and the line stays hidden.
    synced_->setVisible(!running && (synced.has_value() || account));

    // The row is read as one: its name, its detail and its status.
    QString summary = name_->text() + QStringLiteral(", ") + detail_->text();
    // The status is added only when there is one, so the spoken text doesn't end in a stray comma.
    if (const QString shown = statusText(); !shown.isEmpty())
        summary += QStringLiteral(", ") + shown;
    // The name label was created with the account row as its parent, so this names the whole row.
    name_->parentWidget()->setAccessibleName(summary);
}

void UsernameSection::refreshLock()
{
    const bool locked = !model_.tokens().empty();
    // Disabling the row disables the field and the button inside it too. The typed text stays as
    // it is and can be edited again once the last token is gone.
    usernameRow_->setEnabled(!locked);
    save_->setVisible(!locked);
    refreshSave();
}

void UsernameSection::refreshSave()
{
    const QString typed = field_->text();
    // Save needs a text that differs from the saved login and is valid. With "abc" saved, "abc"
    // leaves it disabled, "abcd" enables it and an empty field disables it.
    save_->setEnabled(typed != QString::fromStdString(model_.settings().login) && isValidUsername(typed));
}

} // namespace vesk
