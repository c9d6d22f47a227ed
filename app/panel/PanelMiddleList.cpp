/*
 * Lays out the lines between the panel's top section and footer, then fills, shows or hides them
 * from the model on each refresh. The constructor creates every fixed line and stores it in the
 * shared parts; only the notice rows are made and deleted later. Lines built here with a symbol
 * are remembered so their margins can follow the density, while the panel rows inset themselves.
 * The sync row can also be refreshed alone, which lets its age advance without rebuilding the
 * rest.
 */
#include "app/panel/PanelMiddleList.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include "app/common/BoxLayouts.h"
#include "app/common/ConfigurationMenu.h"
#include "app/common/IconView.h"
#include "app/common/NoticeLines.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "app/panel/PanelLooks.h"
#include "app/panel/PanelRows.h"
#include "platform/Updater.h"
#include "text/TimeText.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

// Creates the line through the reference and registers it for the density inset. The caller adds
// its own content to the returned layout and then places the line in the list.
QHBoxLayout* PanelMiddleList::symbolLine(QWidget*& line, Icon icon, Qt::Alignment alignment)
{
    line = new QWidget;
    inset_.push_back(line);
    auto* layout = rowLayout(line, 8);
    auto* symbol = new IconView(icon, Tone::secondary, kPanelIconSide);
    // As high as a line of text, to stand by the first line beside it.
    symbol->setFixedSize(18, QFontMetrics(viewFont(TextStyle::callout)).height());
    layout->addWidget(symbol, 0, alignment);
    return layout;
}

PanelMiddleList::PanelMiddleList(AppModel& model, MenuPanel::Parts& parts, QWidget* parent)
    : QWidget(parent)
    , parts_(parts)
{
    auto* layout = columnLayout(this, 2);
    layout->setContentsMargins(6, 6, 6, 6);

    parts_.syncRow = new PanelRow;
    layout->addWidget(parts_.syncRow);

    // The account: "@login" over how it is counted.
    QHBoxLayout* account = symbolLine(parts_.accountLine, Icon::account, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* textsLayout = columnLayout(texts, 1);
    parts_.accountLogin = plainTextLabel(viewFont(TextStyle::callout));
    textsLayout->addWidget(parts_.accountLogin);
    auto* counted = new QWidget;
    counted->setObjectName(QStringLiteral("accountCounted"));
    auto* countedLayout = rowLayout(counted, 4);
    // The symbol has no tone of its own, so it takes the colour set on the widget around it, the
    // same as the summary text.
    parts_.accountSymbol = new IconView(Icon::key, std::nullopt, 10);
    parts_.accountSummary = plainTextLabel(viewFont(TextStyle::caption));
    countedLayout->addWidget(parts_.accountSymbol, 0, Qt::AlignVCenter);
    countedLayout->addWidget(parts_.accountSummary, 0, Qt::AlignVCenter);
    countedLayout->addStretch();
    textsLayout->addWidget(counted);
    account->addWidget(texts, 1);
    layout->addWidget(parts_.accountLine);

    // The saved configurations, to apply one.
    QHBoxLayout* configuration = symbolLine(parts_.configurationLine, Icon::stack, Qt::AlignVCenter);
    parts_.configurationMenu = new ConfigurationMenu(model, false);
    parts_.configurationMenu->setFont(viewFont(TextStyle::callout));
    configuration->addWidget(parts_.configurationMenu, 0, Qt::AlignVCenter);
    configuration->addStretch();
    layout->addWidget(parts_.configurationLine);

    // Starts empty; the notice rows are added to this layout as the notices appear.
    parts_.noticeList = new QWidget;
    columnLayout(parts_.noticeList, 2);
    layout->addWidget(parts_.noticeList);

    parts_.updateNotice = new PanelRowButton;
    parts_.updateNotice->setToolTip(tr("Show the update"));
    layout->addWidget(parts_.updateNotice);
}

// Expects a constructed list and can be called as often as needed. Lines without data are hidden
// rather than removed, so their widgets stay valid in the shared parts.
void PanelMiddleList::refresh(const MenuPanel& panel, const AppModel& model, const Updater& updater, SyncLineTimer* age)
{
    // The margins are set here and not in the constructor, because the density is a setting that
    // can change while the panel exists.
    const int inset = panelLineInset(model.settings().density);
    for (QWidget* line : inset_)
        line->layout()->setContentsMargins(kPanelLineSideInset, inset, kPanelLineSideInset, inset);

    // The age is worded by the sync line's timer, which asks at once and whenever the wording changes.
    if (age != nullptr)
        age->setSynced(model.gate().isRunning() ? std::nullopt : model.snapshot().lastSuccessfulSync);
    // The row is also filled directly, since the timer may be null and a running sync gives it no
    // time to word.
    refreshSyncRow(panel);

    const DashboardSnapshot& snapshot = model.snapshot();
    // This line follows the login in the snapshot, not the configured account, so it names whoever
    // the shown numbers were measured for.
    parts_.accountLine->setVisible(!snapshot.login.empty());
    if (!snapshot.login.empty()) {
        const bool usable = model.tokenUsable();
        parts_.accountLogin->setText(QStringLiteral("@") + fromUtf8(snapshot.login));
        const QString summary = fromUtf8(model.connectionSummary());
        parts_.accountSummary->setText(summary);
        parts_.accountSymbol->setIcon(usable ? Icon::key : Icon::person);
        // The tone goes on the parent, so that the symbol and the summary change colour together.
        setTone(*parts_.accountSummary->parentWidget(), usable ? Tone::accentText : Tone::secondary);
        parts_.accountLine->setAccessibleName(parts_.accountLogin->text() + QStringLiteral(", ") + summary);
    }

    // Both conditions are needed: without an account the panel is in setup, and without saved
    // configurations the menu would have nothing to apply.
    parts_.configurationLine->setVisible(!model.account().empty() && !model.settings().savedConfigurations.empty());

    refreshNotices(panel);

    const auto& pending = updater.pendingVersion();
    // The row keeps its old text while hidden; the text is replaced before it matters, because the
    // block below runs whenever the row is visible.
    parts_.updateNotice->setVisible(pending.has_value());
    if (pending) {
        const QString available = tr("Veskograph %1 is available").arg(fromUtf8(*pending));
        parts_.updateNotice->row().setContent(Icon::download, Tone::accentText, available, tr("View"));
        parts_.updateNotice->setAccessibleName(available + tr(". Show the update."));
    }
    // The rows take their inset and colours from the view context, so they are restyled even when
    // their content did not change.
    parts_.syncRow->refreshLook();
    parts_.updateNotice->row().refreshLook();
}

// Rebuilds the rows only when the texts or their order differ from what is shown. An unchanged
// list keeps its widgets, which avoids needless layout work on frequent refreshes.
void PanelMiddleList::refreshNotices(const MenuPanel& panel)
{
    const QStringList lines = panel.noticeLines();
    QStringList shown;
    // The titles of the rows serve as the record of what was shown last, so no separate copy has
    // to be kept in step.
    for (const PanelRow* notice : parts_.notices)
        shown << notice->title();
    if (shown != lines) {
        // Deleted directly, which takes each row out of the layout at once; a deferred delete
        // would leave old rows counted in the height. The pointers are dangling until the list is
        // cleared just after.
        for (PanelRow* notice : parts_.notices)
            delete notice;
        parts_.notices.clear();
        for (const QString& line : lines) {
            auto* notice = new PanelRow;
            notice->setContent(Icon::warningFill, Tone::warning, line);
            parts_.noticeList->layout()->addWidget(notice);
            // At once, not on the next turn of the event loop: the panel measures its height right after this.
            notice->show();
            parts_.notices.push_back(notice);
        }
    }
    // Hiding the empty container also removes the spacing that the outer layout would give it.
    parts_.noticeList->setVisible(!lines.isEmpty());
    for (PanelRow* notice : parts_.notices)
        notice->refreshLook();
}

// The value is worded anew by the panel on each call, so calling this alone is enough to move the
// age on.
void PanelMiddleList::refreshSyncRow(const MenuPanel& panel)
{
    const MenuPanel::SyncRow sync = panel.syncLine();
    parts_.syncRow->setContent(Icon::sync, std::nullopt, sync.title, sync.value);
    parts_.syncRow->setToolTip(sync.help);
}

} // namespace vesk
