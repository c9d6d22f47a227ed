#include "app/settings/SettingsView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/appearance/AppearanceSettings.h"
#include "app/common/BoxLayouts.h"
#include "app/common/DialogLooks.h"
#include "app/common/GlassLooks.h"
#include "app/common/TextEditing.h"
#include "app/settings/AboutSection.h"
#include "app/settings/AddTokenSheet.h"
#include "app/settings/GeneralSection.h"
#include "app/settings/PullRequestSection.h"
#include "app/settings/RemovalSheet.h"
#include "app/settings/SectionHeader.h"
#include "app/settings/TimeZoneSection.h"
#include "app/settings/TokensSection.h"
#include "app/settings/UninstallSection.h"
#include "app/settings/UpdatesSection.h"
#include "app/settings/UsernameSection.h"
#include "app/shell/SettingsFocus.h"
#include "app/widgets/WidgetSizeSection.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kBlockSpacing = 18;
constexpr int kHeaderGap = 6;
constexpr int kScrollMilliseconds = 200;

} // namespace

SettingsBlock::SettingsBlock(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    auto* column = columnLayout(this, kHeaderGap);
    if (title.isEmpty()) {
        content_ = column;
        return;
    }
    header_ = new SectionHeader(title, detail, this);
    column->addWidget(header_);
    // The same card as the Widgets tab's form.
    column->addWidget(formCard(&content_));
}

void SettingsBlock::place(QWidget* widget)
{
    content_->addWidget(widget);
}

SettingsView::SettingsView(ScreenServices services, SettingsFocus& focus, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
    , focus_(focus)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form's own controls take Tab; the scroll area itself would be a stop that shows nothing.
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("settingsForm"));
    auto* column = new QVBoxLayout(form);
    column->setSpacing(kBlockSpacing);

    // The blocks in their order; the Username block's detail follows the saved tokens.
    const auto add = [&](Block which, const QString& title, const QString& detail = {}) {
        auto* block = new SettingsBlock(title, detail, form);
        block->setObjectName(QStringLiteral("settingsBlock%1").arg(static_cast<int>(which)));
        blocks_[static_cast<std::size_t>(which)] = block;
        column->addWidget(block);
    };
    add(Block::username, QStringLiteral("Username"));
    add(Block::tokens, QStringLiteral("Tokens"),
        QStringLiteral("Read-only fine-grained tokens unlock PR stats, the daily quota, and repository filters."));
    add(Block::pullRequests, tr("Pull requests"));
    add(Block::timeZone, tr("Timezone"));
    add(Block::appearance, {});
    add(Block::general, tr("General"));
    add(Block::updates, tr("Updates"));
    add(Block::uninstall, tr("Uninstall"));
    add(Block::about, tr("About"));
    column->addStretch(1);
    scroll_->setWidget(form);
    outer->addWidget(scroll_);

    buildUsername();
    buildTokens();
    buildPullRequests();
    buildTimeZone();
    buildAppearance();
    buildGeneral();
    buildUpdates();
    buildUninstall();
    buildAbout();

    connect(&focus_, &SettingsFocus::changed, this, &SettingsView::takeRequest);
    takeRequest();
}

SettingsView::~SettingsView() = default;

// Block 1: the account, the username and the public-profile note; the header's detail says whether the
// username is needed.
void SettingsView::buildUsername()
{
    SettingsBlock& block = this->block(Block::username);
    username_ = new UsernameSection(model(), &block);
    block.place(username_);
    setAnchorWidget(SettingsAnchor::account, &username_->usernameRow());
    const auto detail = [this, &block] {
        block.header()->setDetail(model().tokens().empty()
                ? QStringLiteral("Public profile only. Nothing secret is stored.")
                : QStringLiteral("Not needed while tokens are saved."));
    };
    connect(&model(), &AppModel::tokensChanged, &block, detail);
    detail();
}

// Block 2: the saved tokens, adding one and the classic-token opt-in.
void SettingsView::buildTokens()
{
    SettingsBlock& block = this->block(Block::tokens);
    tokens_ = new TokensSection(model(), &block);
    block.place(tokens_);
    setAnchorWidget(SettingsAnchor::token, &tokens_->addRow());
    connect(tokens_, &TokensSection::addTokenRequested, this, &SettingsView::openAddTokenSheet);
}

// Block 3: the pull-request settings. The whole block, header included, waits for a saved token.
void SettingsView::buildPullRequests()
{
    SettingsBlock& block = this->block(Block::pullRequests);
    block.place(new PullRequestSection(model(), &block));
    const auto enable = [this, &block] {
        block.setEnabled(!model().tokens().empty());
        block.header()->setDetail(PullRequestSection::headerDetail(model()));
    };
    connect(&model(), &AppModel::tokensChanged, &block, enable);
    enable();
}

// Block 4: the time zone days are counted in.
void SettingsView::buildTimeZone()
{
    SettingsBlock& block = this->block(Block::timeZone);
    block.place(new TimeZoneSection(model(), &block));
}

// Block 5: the appearance page, straight in the form (it brings its own sections and sets the appearance anchor
// on its first one).
void SettingsView::buildAppearance()
{
    auto* page = new AppearanceSettings(services_.model);
    block(Block::appearance).place(page);
    setAnchorWidget(SettingsAnchor::appearance, &page->appearanceSection());
}

// Block 6: the login item.
void SettingsView::buildGeneral()
{
    SettingsBlock& block = this->block(Block::general);
    block.place(new GeneralSection(services_.loginItem, model().quotaNotifier(), &block));
}

// Block 7: update checks.
void SettingsView::buildUpdates()
{
    SettingsBlock& block = this->block(Block::updates);
    block.place(new UpdatesSection(services_.updater, &block));
    // A build without an update feed has nothing to check: no block at all.
    block.setVisible(UpdatesSection::isOffered(services_.updater));
}

// Block 8: removing all data; its button calls confirmRemoval().
void SettingsView::buildUninstall()
{
    SettingsBlock& block = this->block(Block::uninstall);
    block.place(new UninstallSection([this] { confirmRemoval(); }, &block));
}

// Block 9: the running build.
void SettingsView::buildAbout()
{
    SettingsBlock& block = this->block(Block::about);
    block.place(new AboutSection(BuildStamp::current(), &block));
}

QWidget* SettingsView::anchorWidget(SettingsAnchor anchor) const
{
    return anchors_[static_cast<std::size_t>(anchor)].data();
}

void SettingsView::setAnchorWidget(SettingsAnchor anchor, QWidget* widget)
{
    anchors_[static_cast<std::size_t>(anchor)] = widget;
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takeRequest();
}

void SettingsView::takeRequest()
{
    // Only on screen: a view built by a tab change is shown a turn later, and until then the form has a
    // makeshift size that puts every place elsewhere. The show takes the request then.
    if (!focus_.value() || !isVisible())
        return;
    // On the next turn, once the form is laid out at its size; the request is consumed there, so one pending when
    // the view is shown and a change right after it are handled once.
    QTimer::singleShot(0, this, [this] {
        const auto anchor = focus_.value();
        if (!anchor)
            return;
        reveal(*anchor);
        focus_.setValue(std::nullopt);
    });
}

void SettingsView::reveal(SettingsAnchor anchor)
{
    if (QWidget* target = anchorWidget(anchor)) {
        scroll_->widget()->layout()->activate();
        // The scroll area would take the form's new height only on a later layout request; setting the resizable
        // mode again sizes the form and the scroll range now.
        scroll_->setWidgetResizable(true);
        // An earlier slide still moving would carry the form on to the earlier place.
        if (slide_)
            slide_->stop();
        QScrollBar* bar = scroll_->verticalScrollBar();
        const int top = std::clamp(target->mapTo(scroll_->widget(), QPoint(0, 0)).y(), bar->minimum(), bar->maximum());
        if (viewContext(*this).reduceMotion || !isVisible()) {
            bar->setValue(top);
        } else {
            auto* slide = new QPropertyAnimation(bar, "value", this);
            slide->setDuration(kScrollMilliseconds);
            slide->setEndValue(top);
            slide->setEasingCurve(QEasingCurve::OutCubic);
            slide_ = slide;
            slide->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    if (model().tokens().empty()) {
        if (anchor == SettingsAnchor::token)
            openAddTokenSheet();
        else if (anchor == SettingsAnchor::account)
            username_->focusField();
    }
    emit revealed(anchor);
}

AddTokenSheet* SettingsView::addTokenSheet() const
{
    return addTokenSheet_.data();
}

QMessageBox* SettingsView::removalAlert() const
{
    return removalAlert_.data();
}

RemovalSheet* SettingsView::removalSheet() const
{
    return removalSheet_.data();
}

void SettingsView::openAddTokenSheet()
{
    endTextEditing();
    if (addTokenSheet_ != nullptr)
        return;
    auto* sheet = new AddTokenSheet(model(), this);
    addTokenSheet_ = sheet;
    sheet->open();
}

QString SettingsView::removalMessage(std::size_t tokens)
{
    QString message;
    if (tokens == 0)
        message = tr("No tokens are saved.");
    else if (tokens == 1)
        message = tr("1 token will be deleted from the keyring.");
    else
        message = tr("%1 tokens will be deleted from the keyring.").arg(tokens);
    return message
        + tr(" Settings, themes, saved configurations, cached activity, the widget's data, and the login item are "
             "removed too. This can't be undone. Veskograph then needs to quit.");
}

void SettingsView::confirmRemoval()
{
    endTextEditing();
    if (removalAlert_ != nullptr || removalSheet_ != nullptr)
        return;
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(tr("Remove All Data"));
    alert->setText(tr("Remove all Veskograph data?"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(removalMessage(model().tokens().size()));
    QPushButton* remove = alert->addButton(tr("Remove All Data"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    // The irreversible button is never the default: Return and Escape both cancel.
    remove->setAutoDefault(false);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    markDestructive(*remove);
    applyDialogLook(*alert);
    connect(remove, &QPushButton::clicked, this, &SettingsView::startRemoval);
    removalAlert_ = alert;
    alert->open();
}

void SettingsView::startRemoval()
{
    auto* sheet = new RemovalSheet(services_.quit, this);
    removalSheet_ = sheet;
    sheet->open();
    // The view may be gone (another tab chosen) by the time the removal ends; then nobody is told.
    model().removeAllData([sheet = QPointer<RemovalSheet>(sheet)](const AppModel::Removal& removal) {
        if (RemovalSheet* shown = sheet.data())
            shown->showRemoval(removal);
    });
}

} // namespace vesk
