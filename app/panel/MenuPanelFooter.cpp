// The panel's footer: Refresh, Open and Quit, and the version line.

#include "app/panel/MenuPanel.h"

#include <QPushButton>

#include "app/common/BoxLayouts.h"
#include "app/common/BusySpinner.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "app/panel/PanelLooks.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

// Creates the buttons and the version label and keeps them in parts_. It must run before
// refreshFooter(), which dereferences them to set icons and tones. The returned widget has no
// parent until the caller places it.
QWidget* MenuPanel::buildFooter()
{
    auto* footer = new QWidget;
    auto* layout = columnLayout(footer, 6);
    layout->setContentsMargins(10, 8, 10, 6);

    auto* commands = new QWidget;
    auto* commandsLayout = rowLayout(commands, 6);
    parts_.refresh = panelCommandButton(tr("Refresh"));
    parts_.refresh->setToolTip(tr("Refresh now (Ctrl+R)"));
    connect(parts_.refresh, &QPushButton::clicked, this, &MenuPanel::refreshNow);
    parts_.open = panelCommandButton(tr("Open"));
    parts_.open->setToolTip(tr("Open Veskograph (Ctrl+O)"));
    parts_.open->setAccessibleName(tr("Open Veskograph"));
    connect(parts_.open, &QPushButton::clicked, this, &MenuPanel::openMainWindow);
    parts_.quit = panelCommandButton(tr("Quit"));
    parts_.quit->setToolTip(tr("Quit Veskograph (Ctrl+Q)"));
    parts_.quit->setAccessibleName(tr("Quit Veskograph"));
    connect(parts_.quit, &QPushButton::clicked, this, &MenuPanel::quitProgram);
    commandsLayout->addWidget(parts_.refresh);
    commandsLayout->addWidget(parts_.open);
    // The stretch takes up the spare width, which keeps Quit at the far end of the row, apart from
    // the other two.
    commandsLayout->addStretch();
    commandsLayout->addWidget(parts_.quit);
    layout->addWidget(commands);

    QFont versionFont = viewFont(TextStyle::caption2);
    parts_.version = plainTextLabel(versionFont);
    parts_.version->setAlignment(Qt::AlignCenter);
    parts_.version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    parts_.version->setToolTip(tr("Veskograph version, build number, and source commit"));
    parts_.version->setText(tr("Version ") + fromUtf8(options_.build.summary()));
    layout->addWidget(parts_.version);
    return footer;
}

void MenuPanel::refreshFooter()
{
    refreshRefreshButton();
    setPanelButtonIcon(*parts_.open, Icon::window);
    setPanelButtonIcon(*parts_.quit, Icon::power);
    // A commit such as "abc123-modified" puts the version line in the warning tone; without that
    // suffix it stays tertiary.
    const bool modified = options_.build.commit.ends_with("-modified");
    setTone(*parts_.version, modified ? Tone::warning : Tone::tertiary);
}

// Also called at each tick of spinner_, which it starts and stops itself: a tick advances
// spinnerStep_, and this draws the icon for that step.
void MenuPanel::refreshRefreshButton()
{
    const bool running = model_.gate().isRunning();
    QPushButton& refresh = *parts_.refresh;
    // The Ctrl+R shortcut checks this enabled state too, so neither way starts a refresh during a
    // sync or without an account.
    refresh.setEnabled(!running && !model_.account().empty());
    refresh.setAccessibleName(running ? fromUtf8(model_.refreshTitle()) : tr("Refresh now"));
    if (running) {
        // The busy form of its icon: the dashboard's spinner, turned a step at each tick.
        refresh.setIcon(busySpinnerPixmap(
            spinnerStep_, kPanelIconSide, refresh.devicePixelRatioF(), refresh.palette().color(QPalette::ButtonText)));
    } else {
        setPanelButtonIcon(refresh, Icon::refresh);
    }
    // With reduced motion the busy icon is still drawn but stands still. A hidden panel needs no
    // ticks, and showing it refreshes the content, which starts them again.
    const bool spins = running && isVisible() && !viewContext(*this).reduceMotion;
    // Starting an active QTimer begins its interval anew, so a running one is left alone;
    // otherwise frequent refreshes could hold back the next tick.
    if (spins && !spinner_.isActive())
        spinner_.start();
    else if (!spins)
        spinner_.stop();
}

} // namespace vesk
