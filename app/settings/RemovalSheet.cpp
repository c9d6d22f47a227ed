/*
 * Shows a busy row in a dialog of fixed width, then swaps it for a report built from the removal's
 * outcome. The constructor makes the first state and showRemoval() the second, once: the stored
 * outcome doubles as the mark that the report is up. The report adds warnings, the token list and
 * links only as far as the outcome calls for them, while the closing advice and the quit button
 * are there in each case. reject() and closeEvent() swallow the ways a dialog usually goes away,
 * which leaves quitProgram().
 */
#include "app/settings/RemovalSheet.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/BoxLayouts.h"
#include "app/common/BusySpinner.h"
#include "app/common/GitHubPages.h"
#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/TokenKindChip.h"
#include "platform/TokenStore.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

// A label that says its text as it stands (names and owners can be selected and copied).
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Left to itself a label guesses the format, and a name holding HTML tags would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The window hints ask for a title bar without the usual buttons. The quit action may be empty;
// quitProgram() checks it before the call.
RemovalSheet::RemovalSheet(std::function<void()> quit, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , quitAction_(std::move(quit))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Remove All Data"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(16);
    progress_ = new QWidget(this);
    auto* row = rowLayout(progress_, 10);
    row->addWidget(new BusySpinner(16, progress_), 0, Qt::AlignVCenter);
    auto* text = new QLabel(tr("Removing data. A sync in progress finishes first…"), progress_);
    row->addWidget(text, 1, Qt::AlignVCenter);
    column_->addWidget(progress_);
    fixToWidth(*this, kWidth);
}

// Works only on the first call; a later one returns at once, since it would add a second report
// below the first and append to the warning and link lists again.
void RemovalSheet::showRemoval(const AppModel::Removal& removal)
{
    if (removal_)
        return;
    removal_ = removal;
    progress_->hide();
    // Built apart and shown at once, so that the height is measured with everything in it.
    auto* result = new QWidget(this);
    auto* body = columnLayout(result, 16);

    // Both have to hold: a cleared keyring with one problem still gets the second title and one
    // warning.
    const bool complete = removal.keychainCleared && removal.problems.empty();
    title_ = new QLabel(complete ? tr("Veskograph's data is removed") : tr("Some data couldn't be removed"), result);
    title_->setFont(viewFont(TextStyle::title3, QFont::DemiBold));
    body->addWidget(title_);

    // Adds one warning line and keeps its label, from which warnings() reads the text later; the
    // order of the calls is therefore the order of that list, the keyring first. The icon sits at
    // the top so that it stays beside the first line when the text wraps.
    const auto warn = [this, result, body](const QString& text) {
        auto* row = new QHBoxLayout;
        row->addWidget(new IconView(Icon::warningFill, Tone::orange, 14, result), 0, Qt::AlignTop);
        auto* label = new WrappingLabel(text, result);
        setTone(*label, Tone::orange);
        row->addWidget(label, 1);
        body->addLayout(row);
        warnings_.push_back(label);
    };
    if (!removal.keychainCleared)
        warn(tr("The keyring refused to delete the tokens. Open your keyring manager, search for "
                "%1, and delete those items.")
                 .arg(QString::fromLatin1(TokenStore::service)));
    for (const std::string& problem : removal.problems)
        warn(QString::fromStdString(problem));

    if (removal.tokens.empty()) {
        auto* none = new WrappingLabel(tr("No tokens were saved, so there is nothing to revoke on GitHub."), result);
        setTone(*none, Tone::secondary);
        body->addWidget(none);
    } else {
        auto* intro = new QVBoxLayout;
        intro->setSpacing(4);
        auto* heading = new QLabel(tr("Now revoke your tokens on GitHub"), result);
        heading->setFont(viewFont(TextStyle::body, QFont::DemiBold));
        intro->addWidget(heading);
        auto* why = new WrappingLabel(tr("They were deleted from this computer, but they keep working on GitHub until "
                                         "they expire or you revoke them. Anyone with a copy could still use them."),
            result);
        setTone(*why, Tone::secondary);
        intro->addWidget(why);
        body->addLayout(intro);

        auto* list = new QVBoxLayout;
        list->setSpacing(6);
        for (const TokenEntry& entry : removal.tokens) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(plainLabel(QString::fromStdString(entry.label), result), 0, Qt::AlignVCenter);
            row->addWidget(new TokenKindChip(entry.kind, result), 0, Qt::AlignVCenter);
            // The owner is optional; without one the line ends after the kind chip.
            if (entry.owner) {
                auto* owner = plainLabel(QStringLiteral("@") + QString::fromStdString(*entry.owner), result);
                setTone(*owner, Tone::secondary);
                row->addWidget(owner, 0, Qt::AlignVCenter);
            }
            row->addStretch(1);
            list->addLayout(row);
        }
        body->addLayout(list);

        // One token of a kind is enough for its link and more add no other: three classic tokens
        // and no fine-grained one give a single link.
        const auto hasKind = [&](AccessToken::Kind kind) {
            return std::any_of(removal.tokens.begin(), removal.tokens.end(),
                [kind](const TokenEntry& entry) { return entry.kind == kind; });
        };
        auto* links = new QHBoxLayout;
        links->setSpacing(16);
        if (hasKind(AccessToken::Kind::fineGrained))
            links_.push_back(
                makeGitHubPageLink(tr("Fine-grained tokens on GitHub"), TokenPages::fineGrainedTokensPage(), result));
        if (hasKind(AccessToken::Kind::classic))
            links_.push_back(
                makeGitHubPageLink(tr("Classic tokens on GitHub"), TokenPages::classicTokensPage(), result));
        for (QLabel* link : links_)
            links->addWidget(link);
        links->addStretch(1);
        body->addLayout(links);
    }

    auto* finish = new WrappingLabel(tr("To finish uninstalling, quit, then remove Veskograph with the tool you "
                                        "installed it with. Remove the widget from the desktop if you added one."),
        result);
    setTone(*finish, Tone::secondary);
    body->addWidget(finish);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    quit_ = new QPushButton(tr("Quit Veskograph"), result);
    quit_->setDefault(true);
    connect(quit_, &QPushButton::clicked, this, &RemovalSheet::quitProgram);
    buttons->addWidget(quit_);
    body->addLayout(buttons);
    column_->addWidget(result);
    // Shown explicitly: a layout shows a child added to a visible window only in a later turn of
    // the event loop, too late for the focus and the measuring below.
    result->show();
    quit_->setFocus(Qt::OtherFocusReason);
    fixToWidth(*this, kWidth);
}

QStringList RemovalSheet::warnings() const
{
    QStringList texts;
    for (const QLabel* label : warnings_)
        texts << label->text();
    return texts;
}

void RemovalSheet::reject()
{
    // Escape must not dismiss it: after a removal the program has to quit.
}

// Window managers can ask a window to close without a button in its title bar, by a shortcut for
// instance; ignoring the event keeps the sheet up.
void RemovalSheet::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

// Calling an empty std::function would throw, hence the test.
void RemovalSheet::quitProgram()
{
    if (quitAction_)
        quitAction_();
    else
        QCoreApplication::quit();
}

} // namespace vesk
