/*
 * Builds a card that explains why pull-request figures are not available and offers a way to the
 * token settings. The constructor lays out the widgets and connects the button, but leaves the
 * title, detail and button text empty. refresh() must therefore run before the card is useful, and
 * again whenever the tokens, account or metric change. It collects the token states from the
 * model, has the static texts() choose the words, and copies them into the widgets.
 */
#include "app/dashboard/TokenGate.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/common/GitHubPages.h"
#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kPaddingX = 24;
constexpr int kPaddingY = 36;
constexpr int kDetailWidth = 420;
constexpr qreal kCornerRadius = 12;

bool isCase(const TokenState& state, TokenState::Case kind)
{
    return state.kind() == kind;
}

} // namespace

// The model is kept by reference and read on each refresh, so it must outlive the card.
TokenGate::TokenGate(const AppModel& model, std::function<void()> openTokenSettings, QWidget* parent)
    : GlassCard(kCornerRadius, parent)
    , model_(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    column->setSpacing(14);

    column->addWidget(new IconView(Icon::keyOutline, Tone::accentText, 30), 0, Qt::AlignHCenter);

    auto* words = new QVBoxLayout;
    words->setSpacing(6);
    title_ = new QLabel;
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(viewFont(TextStyle::title3, QFont::DemiBold));
    title_->setAlignment(Qt::AlignHCenter);
    words->addWidget(title_, 0, Qt::AlignHCenter);
    detail_ = new WrappingLabel;
    detail_->setAlignment(Qt::AlignHCenter);
    detail_->setMaximumWidth(kDetailWidth);
    setTone(*detail_, Tone::secondary);
    words->addWidget(detail_, 0, Qt::AlignHCenter);
    column->addLayout(words);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    button_ = new ProminentButton;
    button_->setDefault(true);
    // The callback is moved into the connection, which then owns it. An empty function is allowed
    // and makes the button do nothing.
    connect(button_, &QPushButton::clicked, this, [open = std::move(openTokenSettings)] {
        if (open)
            open();
    });
    actions->addWidget(button_);
    link_ = makeGitHubPageLink(tr("Create one on GitHub"), TokenPages::newFineGrainedTokenPage());
    actions->addWidget(link_);
    actions->addStretch(1);
    column->addLayout(actions);

    // The window's default action while the card shows: a shortcut of a hidden widget does not fire.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button_, &QPushButton::click);
    }
}

// Depends only on its arguments, so the wording can be checked without a model or a widget. The
// cases are tried in a fixed order and the first match decides: with one rejected token and one
// still being checked, the card says that tokens are being checked.
TokenGate::Texts TokenGate::texts(const std::vector<TokenState>& states, const std::string& account, Metric metric)
{
    const auto any = [&states](TokenState::Case kind) {
        return std::any_of(
            states.begin(), states.end(), [kind](const TokenState& state) { return isCase(state, kind); });
    };
    // Finds the first token in list order whose state is one of these two; its owner is the one
    // named in the text. The end iterator means there is none.
    const auto owned = std::find_if(states.begin(), states.end(), [](const TokenState& state) {
        return isCase(state, TokenState::Case::counted) || isCase(state, TokenState::Case::otherOwner);
    });
    Texts texts;
    if (any(TokenState::Case::checking)) {
        texts.title = tr("Checking your tokens");
        texts.detail = tr("PR stats appear once GitHub confirms who owns them.");
    } else if (any(TokenState::Case::rejected)) {
        texts.title = tr("GitHub rejected your token");
        texts.detail = tr("It may have expired or been revoked. Replace it in Settings.");
    } else if (owned != states.end()) {
        texts.title = tr("Your tokens belong to another account");
        // Both account names go into one arg() call, so neither is searched for placeholders. A
        // state without an owner yields an empty name rather than an exception.
        texts.detail
            = tr("A saved token is for @%1, not @%2.")
                  .arg(QString::fromStdString(owned->owner().value_or(std::string())), QString::fromStdString(account));
    } else {
        // The namespace is spelled out because the member function title() would otherwise hide
        // the free function.
        const std::string_view name = vesk::title(metric);
        texts.title = tr("%1 needs a GitHub token").arg(fromUtf8(name));
        texts.detail = tr("A username only shows contributions. To count PRs, add a fine-grained token with read-only "
                          "Pull requests access.");
    }
    // The button and the link depend on whether any token is saved, not on the case chosen above.
    // A saved token that matches none of the first three cases gets the "needs a GitHub token"
    // title, yet with "Review Tokens" and no link.
    texts.button = states.empty() ? tr("Add Token") : tr("Review Tokens");
    texts.showsLink = states.empty();
    return texts;
}

void TokenGate::refresh(Metric metric)
{
    // One state is gathered per saved token, in the model's order, so an empty vector means that
    // no token is saved.
    std::vector<TokenState> states;
    for (const auto& entry : model_.tokens())
        states.push_back(model_.tokenState(entry));
    const Texts words = texts(states, model_.account(), metric);
    title_->setText(words.title);
    detail_->setText(words.detail);
    button_->setText(words.button);
    link_->setVisible(words.showsLink);
}

QString TokenGate::title() const
{
    return title_->text();
}

QString TokenGate::detail() const
{
    return detail_->text();
}

} // namespace vesk
