/*
 * Shows an icon, a title, an explanation and one button in either of two wordings, chosen by
 * whether tokens are saved. The widgets are made once, and refresh() swaps their contents and
 * remembers the choice, which the button later passes to the callback.
 */
#include "app/dashboard/EmptyState.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kPadding = 24;
constexpr int kDescriptionWidth = 360;

} // namespace

EmptyState::EmptyState(std::function<void(bool hasTokens)> act, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);
    icon_ = new IconView(Icon::accountQuestion, Tone::secondary, 44);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    title_ = new QLabel;
    title_->setFont(viewFont(TextStyle::title2, QFont::DemiBold));
    column->addWidget(title_, 0, Qt::AlignHCenter);
    description_ = new WrappingLabel;
    description_->setFont(viewFont(TextStyle::body));
    description_->setAlignment(Qt::AlignHCenter);
    // Caps the line length, so that in a wide window the text wraps at 360 pixels and stays
    // centred.
    description_->setMaximumWidth(kDescriptionWidth);
    setTone(*description_, Tone::secondary);
    column->addWidget(description_, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    button_ = new QPushButton;
    // The flag is read at the click, not when connecting, so the callback gets the state of the
    // latest refresh and matches the button's text.
    connect(button_, &QPushButton::clicked, this, [this, act = std::move(act)] {
        if (act)
            act(hasTokens_);
    });
    column->addWidget(button_, 0, Qt::AlignHCenter);
    // Gives every widget contents before the owner's first refresh. It has to come last, because
    // refresh() writes to all of them.
    refresh(false);
}

// Both branches set the same four things; one left out of a branch would keep the other state's
// wording or icon.
void EmptyState::refresh(bool hasTokens)
{
    hasTokens_ = hasTokens;
    if (hasTokens) {
        icon_->setIcon(Icon::keyOutline);
        title_->setText(tr("Checking your tokens"));
        description_->setText(tr("The account comes from your tokens once GitHub confirms who owns them."));
        button_->setText(tr("Review Tokens"));
    } else {
        icon_->setIcon(Icon::accountQuestion);
        title_->setText(tr("No account yet"));
        description_->setText(tr("Add a token, or enter a GitHub username to see its contributions."));
        button_->setText(tr("Add Username"));
    }
}

QString EmptyState::title() const
{
    return title_->text();
}

QString EmptyState::description() const
{
    return description_->text();
}

} // namespace vesk
