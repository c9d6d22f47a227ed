/*
 * Lays out a window-modal form with two fields, a hidden message row and the buttons, and passes
 * what was entered to the model. Typing in the token field switches the add button on or off; a
 * click on it leads to addToken(), which either accepts the dialog or shows a refusal and leaves
 * the form open for another try. Each path empties the token field, and that in turn disables the
 * button through the same textChanged connection.
 */
#include "app/settings/AddTokenSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/common/GitHubPages.h"
#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "text/Text.h"
#include "views/TextStyle.h"

namespace vesk {

AddTokenSheet::AddTokenSheet(AppModel& model, QWidget* parent)
    : QDialog(parent)
    , model_(model)
{
    // Qt deletes the sheet once it closes, so it must be created on the heap and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Add a token"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    auto* title = new QLabel(tr("Add a token"), this);
    title->setFont(viewFont(TextStyle::title3, QFont::DemiBold));
    heading->addWidget(title);
    auto* intro = new WrappingLabel(tr("Use a fine-grained token with read-only Pull requests access. It is stored in "
                                       "the keyring and only sent to GitHub."),
        this);
    setTone(*intro, Tone::secondary);
    heading->addWidget(intro);
    column->addLayout(heading);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto* nameLabel = new QLabel(tr("Name"), this);
    name_ = new QLineEdit(this);
    name_->setAccessibleName(tr("Name"));
    name_->setPlaceholderText(model_.tokens().empty() ? tr("For example, Personal") : tr("For example, my-org"));
    nameLabel->setBuddy(name_);
    auto* tokenLabel = new QLabel(tr("Token"), this);
    token_ = new QLineEdit(this);
    token_->setEchoMode(QLineEdit::Password);
    token_->setInputMethodHints(
        Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // A fixed name: the field's text never reaches a screen reader.
    token_->setAccessibleName(tr("Token"));
    token_->setPlaceholderText(tr("Paste token"));
    tokenLabel->setBuddy(token_);
    grid->addWidget(nameLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(tokenLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(token_, 1, 1);
    column->addLayout(grid);

    messageRow_ = new QWidget(this);
    auto* messageRow = new QHBoxLayout(messageRow_);
    messageRow->setContentsMargins(0, 0, 0, 0);
    messageRow->addWidget(new IconView(Icon::warningFill, Tone::orange, 14, messageRow_), 0, Qt::AlignTop);
    message_ = new WrappingLabel(QString(), messageRow_);
    message_->setFont(viewFont(TextStyle::callout));
    setTone(*message_, Tone::orange);
    messageRow->addWidget(message_, 1);
    // Hidden until the first refusal, which is also what message() goes by.
    messageRow_->hide();
    column->addWidget(messageRow_);

    auto* buttons = new QHBoxLayout;
    link_ = makeGitHubPageLink(tr("Create one on GitHub"), TokenPages::newFineGrainedTokenPage(), this);
    buttons->addWidget(link_);
    buttons->addStretch(1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    // Push buttons in a dialog are auto-default and would become the default one on taking the
    // focus. Without this, Return could cancel while the focus is on this button.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel_);
    add_ = new QPushButton(tr("Add Token"), this);
    add_->setDefault(true);
    // Set by hand because the field starts empty and sends no textChanged for that.
    add_->setEnabled(false);
    // Return in either field reaches this default button, and only it: the fields' own Return is not connected.
    connect(add_, &QPushButton::clicked, this, &AddTokenSheet::addToken);
    buttons->addWidget(add_);
    column->addLayout(buttons);

    // textChanged also fires when the program changes the text, unlike textEdited, so clear()
    // disables the button too.
    connect(token_, &QLineEdit::textChanged, this, [this](const QString& typed) { add_->setEnabled(hasToken(typed)); });
    setTabOrder(name_, token_);
    token_->setFocus(Qt::OtherFocusReason);
    fixToWidth(*this, kWidth);
}

QString AddTokenSheet::message() const
{
    // isHidden() tells only whether the row itself was hidden, so a refusal is reported even while
    // the sheet is not on screen; isVisible() would be false then.
    return messageRow_->isHidden() ? QString() : message_->text();
}

bool AddTokenSheet::hasToken(const QString& typed)
{
    // Three spaces trim to nothing and give false. The trimmed text is used for this test only:
    // addToken() hands the field's text over as typed.
    return !text::trimmingWhitespace(typed.toStdString()).empty();
}

void AddTokenSheet::addToken()
{
    if (!hasToken(token_->text()))
        return;
    const TokenAddOutcome outcome = model_.addToken(token_->text().toStdString(), name_->text().toStdString());
    // Comes after the model has received the text and before the outcome is looked at, so no case
    // can leave the token in the field.
    token_->clear();
    switch (outcome.kind) {
    case TokenAddOutcome::Case::added:
        accept();
        return;
    case TokenAddOutcome::Case::alreadySaved:
        refuse(tr("That token is already saved."));
        return;
    case TokenAddOutcome::Case::classicNotAllowed:
        refuse(tr("That's a classic token, which can also write. Use a fine-grained token, or allow classic tokens "
                  "under InsecuVeskograph™."));
        return;
    case TokenAddOutcome::Case::notSaved: {
        QString text = tr("Couldn't save the token to the keyring.");
        if (!outcome.reason.empty())
            text += QLatin1Char(' ') + QString::fromStdString(outcome.reason);
        refuse(text);
        return;
    }
    }
}

// The row stays visible after this, and a later refusal replaces its text. The sheet is fitted
// after show() because a layout does not count a hidden row. The focus returns to the emptied
// token field, ready for another paste.
void AddTokenSheet::refuse(const QString& message)
{
    message_->setText(message);
    messageRow_->show();
    fixToWidth(*this, kWidth);
    token_->setFocus(Qt::OtherFocusReason);
}

// accept() and reject() both end here, so the sheet's closing paths share this one place to clear
// the field.
void AddTokenSheet::done(int result)
{
    // However it closes, the token typed goes with it.
    token_->clear();
    QDialog::done(result);
}

} // namespace vesk
