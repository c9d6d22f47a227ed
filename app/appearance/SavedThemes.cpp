/*
 * Lets the user keep, rename, update and delete their own themes. The functions in savedThemes
 * change the saved list and the draft through ThemeEditorState; SavedThemesView calls them from
 * its buttons, context menus and dialogs. Themes are told apart by id, and the settings are read
 * again when an action runs, because the list may have changed while a menu or dialog was open.
 * What the view shows comes from refresh, which rebuilds it from the settings, the draft and the
 * origin.
 */
#include "app/appearance/SavedThemes.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include "app/appearance/PresetGrid.h"
#include "app/appearance/ThemeEditorState.h"
#include "app/common/ConfigurationMenu.h"
#include "app/common/DeleteConfirmation.h"
#include "app/common/TextEditing.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "text/Text.h"
#include "views/TextStyle.h"

namespace vesk {

namespace savedThemes {

namespace {

// The pointer leads into the settings and must not outlive a change of the list; the callers here
// only test it for null.
const SavedTheme* find(const DashboardSettings& settings, const std::string& id)
{
    const auto& saved = settings.savedThemes;
    const auto found = std::find_if(saved.begin(), saved.end(), [&](const SavedTheme& s) { return s.id == id; });
    return found == saved.end() ? nullptr : &*found;
}

} // namespace

std::string newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

QString proposedName(std::size_t savedCount)
{
    // Counts the themes and does not look at their names: with two saved it proposes "My Theme 3".
    // Nothing here needs names to be unique.
    return QObject::tr("My Theme %1").arg(savedCount + 1);
}

// Does nothing if the name is blank or there are no settings. The caller supplies the id, which
// must not belong to another saved theme, as lookups stop at the first match.
void save(ThemeEditorState& state, std::string name, std::string id)
{
    const std::string trimmed = text::trimmingWhitespace(name);
    if (trimmed.empty() || !state.settings())
        return;
    ColorTheme theme = state.draft();
    // Draft and list entry carry the same id; that match is what shows the swatch as selected.
    theme.presetID = id;
    SavedTheme saved {id, trimmed, theme};
    state.apply(theme, [&](DashboardSettings& s) { s.savedThemes.push_back(saved); });
}

void rename(ThemeEditorState& state, std::string id, std::string name)
{
    const std::string trimmed = text::trimmingWhitespace(name);
    const auto* settings = state.settings();
    if (trimmed.empty() || !settings || !find(*settings, id))
        return;
    // The entry is looked up again in `s`, the settings being written; the check above saw only a
    // const view of them.
    state.writeSettings([&](DashboardSettings& s) {
        for (auto& saved : s.savedThemes) {
            if (saved.id == id) {
                saved.name = trimmed;
                return;
            }
        }
    });
}

void update(ThemeEditorState& state, std::string id)
{
    const auto* settings = state.settings();
    if (!settings || !find(*settings, id))
        return;
    // Replaces the saved colours with the draft's and keeps the entry's name. The draft takes over
    // the entry's id whatever it carried before, so it counts as that theme from then on.
    ColorTheme theme = state.draft();
    theme.presetID = id;
    state.apply(theme, [&](DashboardSettings& s) {
        for (auto& saved : s.savedThemes) {
            if (saved.id == id) {
                saved.theme = theme;
                return;
            }
        }
    });
}

void remove(ThemeEditorState& state, std::string id)
{
    if (!state.settings())
        return;
    // Must be noted first: setDraft below clears the very id this test reads.
    const bool wasDraft = state.draft().presetID == id;
    if (wasDraft) {
        // The colours stay: the draft becomes a custom theme, written with the removal.
        ColorTheme custom = state.draft();
        custom.presetID = std::nullopt;
        state.setDraft(custom);
    }
    state.writeSettings([&](DashboardSettings& s) {
        std::erase_if(s.savedThemes, [&](const SavedTheme& saved) { return saved.id == id; });
        // Done in the same write as the removal, so the stored theme does not keep the id of an
        // entry that is gone.
        if (wasDraft)
            s.theme = state.draft();
    });
    // Otherwise the origin would go on naming a theme that is no longer in the list.
    if (state.origin() == id)
        state.setOrigin(std::nullopt);
}

} // namespace savedThemes

namespace {

QLabel* captionLabel(const QString& text, QFont::Weight weight)
{
    auto* label = new WrappingLabel(text);
    label->setFont(viewFont(TextStyle::caption, weight));
    setTone(*label, Tone::secondary);
    return label;
}

} // namespace

SavedThemesView::SavedThemesView(ThemeEditorState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , block_(new QWidget)
    , grid_(new SwatchGrid)
    , update_(new QPushButton)
    , save_(new QPushButton(tr("Save as New Theme…")))
    , hint_(captionLabel(tr("Right-click a saved theme to rename or delete it."), QFont::Normal))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* blockLayout = new QVBoxLayout(block_);
    blockLayout->setContentsMargins(0, SwatchGrid::kPadding, 0, SwatchGrid::kPadding);
    blockLayout->setSpacing(6);
    blockLayout->addWidget(captionLabel(tr("Your themes"), QFont::DemiBold));
    grid_->setAccessibleName(tr("Your themes"));
    blockLayout->addWidget(grid_);
    layout->addWidget(block_);

    auto* actions = new QHBoxLayout;
    update_->setToolTip(tr("Replace this saved theme's colors with the ones shown"));
    save_->setToolTip(tr("Keep these colors under your own name"));
    actions->addWidget(update_);
    actions->addWidget(save_);
    actions->addStretch(1);
    actions->addWidget(hint_, 0, Qt::AlignBaseline);
    layout->addLayout(actions);

    connect(update_, &QPushButton::clicked, this, [this] {
        // Asked for at the click, because the button is connected once while the origin changes
        // with the editing.
        if (const auto saved = state_.originSaved())
            savedThemes::update(state_, saved->id);
    });
    connect(save_, &QPushButton::clicked, this, [this] { beginNaming({ThemeNaming::Kind::save, {}}); });
    refresh(false);
}

void SavedThemesView::refresh(bool darkScheme)
{
    const auto* settings = state_.settings();
    // Missing settings count as an empty list, which hides the block and the hint below.
    const std::vector<SavedTheme> saved = settings ? settings->savedThemes : std::vector<SavedTheme> {};
    std::vector<PresetSwatchData> swatches;
    swatches.reserve(saved.size());
    for (const auto& theme : saved) {
        swatches.push_back(
            {fromUtf8(theme.name), theme.theme, false, darkScheme, true, state_.draft().presetID == theme.id});
    }
    // The click reads the settings of that moment and ignores an index past their end, in case the
    // list has become shorter since the last refresh.
    grid_->setSwatches(swatches, [this](int index) {
        const auto* current = state_.settings();
        if (current && index < static_cast<int>(current->savedThemes.size()))
            state_.apply(current->savedThemes[static_cast<std::size_t>(index)].theme);
    });
    const auto& shown = grid_->swatches();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The policy doubles as a mark that the swatch is already connected. The grid reuses its
        // swatches, and connecting one again at each refresh would open several menus for one
        // click.
        if (shown[i]->contextMenuPolicy() == Qt::CustomContextMenu)
            continue;
        shown[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(shown[i], &QWidget::customContextMenuRequested, this, [this, i](const QPoint& at) {
            const auto* current = state_.settings();
            if (!current || i >= current->savedThemes.size())
                return;
            // popup() returns at once, so the menu has to outlive this handler: release() gives up
            // ownership, and WA_DeleteOnClose deletes the menu when it closes.
            auto menu = makeContextMenu(current->savedThemes[i]);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            contextMenu_ = menu.get();
            menu.release()->popup(grid_->swatches()[i]->mapToGlobal(at));
        });
    }
    block_->setVisible(!saved.empty());
    hint_->setVisible(!saved.empty());

    const auto origin = state_.originSaved();
    // Offered only after the colours have moved away from a saved theme: the origin is still
    // known, but the draft no longer carries its id.
    const bool offersUpdate = origin && state_.draft().presetID != origin->id;
    update_->setVisible(offersUpdate);
    if (origin)
        update_->setText(plainMenuText(tr("Update %1").arg(curlyQuoted(origin->name))));
}

void SavedThemesView::beginNaming(const ThemeNaming& naming)
{
    endTextEditing();
    const auto* settings = state_.settings();
    if (!settings)
        return;
    // A rename starts from the present name, or from an empty one if the id is no longer in the
    // list; a new theme starts from the proposed name.
    QString name;
    if (naming.kind == ThemeNaming::Kind::rename) {
        for (const auto& saved : settings->savedThemes) {
            if (saved.id == naming.id) {
                name = fromUtf8(saved.name);
                break;
            }
        }
    } else {
        name = savedThemes::proposedName(settings->savedThemes.size());
    }
    const bool saving = naming.kind == ThemeNaming::Kind::save;
    naming_.begin(*this, naming, name,
        {saving ? tr("Save Theme") : tr("Rename Theme"), {}, saving ? tr("Save") : tr("Rename")},
        [this] { finishNaming(); });
}

void SavedThemesView::finishNaming()
{
    const auto named = naming_.finish();
    if (!named)
        return;
    const auto& [naming, name] = *named;
    // The id of a new theme is made only now, once there is a name to save; a rename carries its
    // id from the start.
    if (naming.kind == ThemeNaming::Kind::save)
        savedThemes::save(state_, name, savedThemes::newID());
    else
        savedThemes::rename(state_, naming.id, name);
}

void SavedThemesView::beginDeleting(SavedTheme saved)
{
    if (deleteDialog_)
        deleteDialog_->close(); // its dismissal ends the deletion it asked about
    // Has to follow the close above, since the callback of the earlier dialog can clear deleting_.
    deleting_ = saved;
    const std::string id = saved.id;
    deleteDialog_ = openDeleteConfirmation(
        window(), this, saved.name, tr("The colors in use now stay until you choose another theme."),
        [this, id] { savedThemes::remove(state_, id); },
        [this](QMessageBox* dialog) {
            // If a newer dialog has taken over, the end of the older one must not clear the
            // deletion now being asked about.
            if (deleteDialog_ == dialog)
                deleting_.reset();
        });
}

std::unique_ptr<QMenu> SavedThemesView::makeContextMenu(const SavedTheme& saved)
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setAccessibleName(fromUtf8(saved.name));
    // The actions hold copies, because the list entry may have moved or gone by the time one is
    // chosen.
    const std::string id = saved.id;
    menu->addAction(tr("Rename…"), this, [this, id] { beginNaming({ThemeNaming::Kind::rename, id}); });
    QAction* update
        = menu->addAction(tr("Update with Current Colors"), this, [this, id] { savedThemes::update(state_, id); });
    // While the draft still carries this theme's id there is nothing to update.
    update->setEnabled(state_.draft().presetID != id);
    menu->addSeparator();
    // Takes the whole theme and not just the id, as the confirmation also shows its name.
    menu->addAction(tr("Delete…"), this, [this, saved] { beginDeleting(saved); });
    return menu;
}

} // namespace vesk
