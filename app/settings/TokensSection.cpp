/*
 * Lays out the token rows, the row for adding a token and the classic-token switch, then follows
 * the model through its signals. A changed token list rebuilds the rows from scratch, whereas a
 * new report or changed settings only refresh the rows that exist. A Remove click goes to the
 * model and leaves the rows alone; they change when the model signals back. The vectors of rows
 * and of Remove buttons run in parallel, so one index means the same token in both.
 */
#include "app/settings/TokensSection.h"

#include <algorithm>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/BoxLayouts.h"
#include "app/common/GitHubPages.h"
#include "app/common/IconView.h"
#include "app/common/InfoButton.h"
#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/TokenSummaryRow.h"
#include "app/model/AppModel.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

using Look = InfoButton::Paragraph::Look;

std::vector<InfoButton::Paragraph> tokensParagraphs()
{
    // A free function has no tr() of its own; borrowing the class's puts these strings in the same
    // translation context as the rest of the block.
    return {
        {TokensSection::tr("Create the token with:"), Look::heading},
        {TokensSection::tr("Resource owner: your account, or an organization\nRepository access: All repositories\n"
                           "Permissions: Pull requests, read-only (Metadata is added automatically)")},
        {TokensSection::tr("Organizations"), Look::heading},
        {TokensSection::tr("A token owned by your account can't see an organization's private repositories. To count "
                           "those PRs, add another token with the organization as its resource owner. The "
                           "organization may need to approve it.")},
        {TokensSection::tr("Account"), Look::heading},
        {TokensSection::tr("The account is whoever owns your tokens. Organization tokens are still owned by you, so "
                           "they count. A token owned by someone else is kept but not counted.")},
        {TokensSection::tr("Tokens are stored in the keyring and only sent to GitHub."), Look::note},
    };
}

} // namespace

TokensSection::TokensSection(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    empty_ = new QLabel(tr("No tokens yet. Contributions come from the public profile."), this);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setWordWrap(true);
    setTone(*empty_, Tone::secondary);
    form->addRow(empty_);
    // A layout of its own for the token rows, so rebuildRows() can empty it and append to it while
    // the rows stay between the text above and the add row below.
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(8);
    form->addRow(rowsColumn_);

    // Adding a token, or creating one on GitHub; anchored for the window's requests.
    addRow_ = new QWidget(this);
    addRow_->setObjectName(QStringLiteral("addTokenRow"));
    auto* addRow = rowLayout(addRow_, 12);
    add_ = new QPushButton(tr("Add Token…"), addRow_);
    add_->setAutoDefault(false);
    connect(add_, &QPushButton::clicked, this, &TokensSection::addTokenRequested);
    addRow->addWidget(add_, 0, Qt::AlignVCenter);
    link_ = makeGitHubPageLink(
        tr("Create a fine-grained token on GitHub"), TokenPages::newFineGrainedTokenPage(), addRow_);
    link_->setFont(viewFont(TextStyle::callout));
    addRow->addWidget(link_, 0, Qt::AlignVCenter);
    addRow->addStretch(1);
    tokensInfo_ = new InfoButton(QStringLiteral("About tokens"), tokensParagraphs(), addRow_);
    addRow->addWidget(tokensInfo_, 0, Qt::AlignVCenter);
    form->addRow(addRow_);

    // The classic-token opt-in.
    auto* classic = new QHBoxLayout;
    classic->setSpacing(10);
    classic->addWidget(new IconView(Icon::lockOpen, Tone::orange, 16, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(tr("InsecuVeskograph™"), this);
    title->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    // Empty for now: refreshClassic() picks the text before the constructor ends.
    classicCaption_ = makeNote({}, this);
    texts->addWidget(classicCaption_);
    classic->addLayout(texts, 1);
    classicInfo_ = new InfoButton(QStringLiteral("About InsecuVeskograph™"),
        QStringList {tr("A classic token needs the repo scope to read private PRs, and that scope also grants write "
                        "access to every repository you can reach."),
            tr("Veskograph only reads, but anyone who copies the token can write. Use a fine-grained token if you "
               "can. When this is on, Add Token also accepts classic tokens.")},
        this);
    classic->addWidget(classicInfo_, 0, Qt::AlignVCenter);
    classicSwitch_ = new QCheckBox(this);
    classicSwitch_->setAccessibleName(tr("Allow classic tokens"));
    classicSwitch_->setToolTip(tr("Allow classic tokens"));
    // The user's click only: the model's own changes are shown with the signals blocked.
    connect(classicSwitch_, &QCheckBox::clicked, this, [this](bool on) { model_.setAllowsClassicTokens(on); });
    classic->addWidget(classicSwitch_, 0, Qt::AlignVCenter);
    form->addRow(classic);

    // The switch is refreshed as well, because the kinds of the saved tokens decide whether it is
    // locked and what its caption says.
    connect(&model_, &AppModel::tokensChanged, this, [this] {
        rebuildRows();
        refreshClassic();
    });
    connect(&model_, &AppModel::allowsClassicTokensChanged, this, &TokensSection::refreshClassic);
    // A token's state follows the report and the account.
    connect(&model_, &AppModel::lastReportChanged, this, &TokensSection::refreshStates);
    connect(&model_, &AppModel::settingsChanged, this, &TokensSection::refreshStates);
    rebuildRows();
    refreshClassic();
}

void TokensSection::rebuildRows()
{
    // Later, not now: the click that removed a token may still be running inside its row.
    for (TokenSummaryRow* row : rows_) {
        // Deletion waits until control is back in the event loop, so the old row is taken out of
        // the layout and hidden at once. Otherwise it would show next to its replacement for a
        // while.
        rowsColumn_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // Both vectors are emptied together, before the event loop deletes the rows, so that neither
    // keeps a pointer to a deleted widget and their indices still match after refilling.
    rows_.clear();
    removes_.clear();
    for (const TokenEntry& entry : model_.tokens()) {
        auto* remove = new QPushButton(tr("Remove"));
        remove->setAutoDefault(false);
        remove->setAccessibleName(tr("Remove %1").arg(QString::fromStdString(entry.label)));
        setTone(*remove, Tone::orange);
        // The id is copied into the handler, since the reference to the entry ends with this pass
        // of the loop while the click comes later.
        connect(remove, &QPushButton::clicked, this, [this, id = entry.id] { model_.removeToken(id); });
        auto* row = new TokenSummaryRow(model_, entry, remove, this);
        rowsColumn_->addWidget(row);
        rows_.push_back(row);
        removes_.push_back(remove);
    }
    // New buttons join the end of the window's focus chain; Tab meets them above the add row, as they are shown.
    // Qt orders only after a widget that takes focus.
    QWidget* before = add_->previousInFocusChain();
    // The focus chain is a ring, so the walk back from the add button ends at the first widget
    // that takes focus or, when there is none, at the add button itself.
    while (before != add_ && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    // Each button is placed straight after the one before it. With two tokens the order becomes:
    // the widget found above, the first Remove, the second Remove, and then what followed that
    // widget before.
    for (QPushButton* remove : removes_) {
        setTabOrder(before, remove);
        before = remove;
    }
    empty_->setVisible(rows_.empty());
}

void TokensSection::refreshStates()
{
    for (TokenSummaryRow* row : rows_)
        row->refresh();
}

void TokensSection::refreshClassic()
{
    // One classic token among the saved ones is enough to lock the switch; with no tokens at all
    // the search finds none and the switch stays free.
    const auto& tokens = model_.tokens();
    const bool classicSaved = std::any_of(
        tokens.begin(), tokens.end(), [](const TokenEntry& t) { return t.kind == AccessToken::Kind::classic; });
    classicCaption_->setText(classicSaved ? tr("Remove classic tokens to turn this off.")
                                          : tr("Allows classic tokens, which can't be read-only. Not recommended."));
    // The state is read back from the model rather than taken from the click, so the box shows
    // what the model holds even if that differs from what was clicked.
    showBlocked(*classicSwitch_, [this](QCheckBox& box) { box.setChecked(model_.allowsClassicTokens()); });
    classicSwitch_->setEnabled(!classicSaved);
}

} // namespace vesk
