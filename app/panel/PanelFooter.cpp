/*
 * Builds the panel's command buttons and version line once, storing them in the shared parts, and
 * later restyles them from the model. The constructor sets texts and tooltips but no icons or
 * tones, so a full refresh has to follow before the footer looks finished. The Refresh button has
 * its own update step, which the full refresh also runs, so the spinner can advance without
 * touching the other widgets.
 */
#include "app/panel/PanelFooter.h"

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

PanelFooter::PanelFooter(MenuPanel::Parts& parts, const BuildStamp& build, QWidget* parent)
    : QWidget(parent)
    , parts_(parts)
    , modified_(build.commit.ends_with("-modified"))
{
    auto* layout = columnLayout(this, 6);
    layout->setContentsMargins(10, 8, 10, 6);

    auto* commands = new QWidget;
    auto* commandsLayout = rowLayout(commands, 6);
    parts_.refresh = panelCommandButton(tr("Refresh"));
    parts_.refresh->setToolTip(tr("Refresh now (Ctrl+R)"));
    parts_.open = panelCommandButton(tr("Open"));
    parts_.open->setToolTip(tr("Open Veskograph (Ctrl+O)"));
    // The visible label is one word, so assistive tools are given the full command.
    parts_.open->setAccessibleName(tr("Open Veskograph"));
    parts_.quit = panelCommandButton(tr("Quit"));
    parts_.quit->setToolTip(tr("Quit Veskograph (Ctrl+Q)"));
    parts_.quit->setAccessibleName(tr("Quit Veskograph"));
    commandsLayout->addWidget(parts_.refresh);
    commandsLayout->addWidget(parts_.open);
    commandsLayout->addStretch();
    commandsLayout->addWidget(parts_.quit);
    layout->addWidget(commands);

    QFont versionFont = viewFont(TextStyle::caption2);
    parts_.version = plainTextLabel(versionFont);
    parts_.version->setAlignment(Qt::AlignCenter);
    parts_.version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    parts_.version->setToolTip(tr("Veskograph version, build number, and source commit"));
    parts_.version->setText(tr("Version ") + fromUtf8(build.summary()));
    layout->addWidget(parts_.version);
}

// The icons are rendered again on each call because they are pixmaps fixed to the palette colour
// and pixel ratio of the moment.
void PanelFooter::refresh(const AppModel& model, int spinnerStep)
{
    refreshRefreshButton(model, spinnerStep);
    setPanelButtonIcon(*parts_.open, Icon::window);
    setPanelButtonIcon(*parts_.quit, Icon::power);
    setTone(*parts_.version, modified_ ? Tone::warning : Tone::tertiary);
}

void PanelFooter::refreshRefreshButton(const AppModel& model, int spinnerStep)
{
    const bool running = model.gate().isRunning();
    QPushButton& refresh = *parts_.refresh;
    // Without an account there is nothing to sync, and during a sync a second request is kept out.
    refresh.setEnabled(!running && !model.account().empty());
    refresh.setAccessibleName(running ? fromUtf8(model.refreshTitle()) : tr("Refresh now"));
    if (running) {
        // The busy form of its icon: the dashboard's spinner, turned a step at each tick.
        refresh.setIcon(busySpinnerPixmap(
            spinnerStep, kPanelIconSide, refresh.devicePixelRatioF(), refresh.palette().color(QPalette::ButtonText)));
    } else {
        // This also puts the normal icon back after a sync; otherwise the last spinner frame would
        // stay on the button.
        setPanelButtonIcon(refresh, Icon::refresh);
    }
}

} // namespace vesk
