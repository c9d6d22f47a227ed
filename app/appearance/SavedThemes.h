#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/common/ConfigurationMenu.h"
#include "theme/SavedTheme.h"

class QLabel;
class QPushButton;

namespace vesk {

class SwatchGrid;
class ThemeEditorState;

// The changes to the saved themes, each one write of the settings. Names are trimmed of white space and line
// breaks; an empty one changes nothing. A saved theme's own theme carries its id as preset id, which is how the
// draft is recognised as (still) that saved theme. Texts are taken by value: a caller may pass a saved theme's own
// id or name, which the write replaces.
namespace savedThemes {

// A fresh random UUID in its upper-case text form.
std::string newID();
// "My Theme " and the number of saved themes plus one.
QString proposedName(std::size_t savedCount);
// Appends the draft under the name and id and chooses it.
void save(ThemeEditorState& state, std::string name, std::string id);
// Renames the first saved theme with the id; none with it changes nothing.
void rename(ThemeEditorState& state, std::string id, std::string name);
// Replaces the colours of the first saved theme with the id by the draft's and chooses it.
void update(ThemeEditorState& state, std::string id);
// Removes every saved theme with the id. When the draft was that theme it stays on screen and in the settings as
// a custom theme; when it was only the origin, the origin is forgotten.
void remove(ThemeEditorState& state, std::string id);

} // namespace savedThemes

// What the naming dialog does: save the draft under a new name, or rename the saved theme with `id`.
using ThemeNaming = NamingRequest;

// The user's saved themes under the presets: "Your themes" with a swatch per saved theme (a click chooses it, a
// right-click or the menu key offers rename, update and delete), then the row of the update and save buttons.
// The naming dialog and the delete confirmation open window-modal from here.
class SavedThemesView final : public QWidget {
    Q_OBJECT

public:
    explicit SavedThemesView(ThemeEditorState& state, QWidget* parent = nullptr);

    // Shows the settings' saved themes, the selection and the page's appearance.
    void refresh(bool darkScheme);

    void beginNaming(const ThemeNaming& naming);
    void finishNaming();
    // Opens the delete confirmation of a copy of `saved`: closing one still open ends `deleting()`.
    void beginDeleting(SavedTheme saved);
    // The context menu of a saved theme's swatch, as a right-click shows it.
    std::unique_ptr<QMenu> makeContextMenu(const SavedTheme& saved);

    const std::optional<ThemeNaming>& naming() const { return naming_.request(); }
    const QString& nameText() const { return naming_.nameText(); }
    const std::optional<SavedTheme>& deleting() const { return deleting_; }
    ConfigurationNamingDialog* namingDialog() const { return naming_.dialog(); }
    // The context menu while it is open.
    QMenu* contextMenu() const { return contextMenu_; }
    QMessageBox* deleteDialog() const { return deleteDialog_; }

    QWidget& block() const { return *block_; }
    SwatchGrid& grid() const { return *grid_; }
    QPushButton& updateButton() const { return *update_; }
    QPushButton& saveButton() const { return *save_; }
    QLabel& hint() const { return *hint_; }

private:
    ThemeEditorState& state_;
    QWidget* block_;
    SwatchGrid* grid_;
    QPushButton* update_;
    QPushButton* save_;
    QLabel* hint_;
    NamingFlow naming_;
    std::optional<SavedTheme> deleting_;
    QPointer<QMessageBox> deleteDialog_;
    QPointer<QMenu> contextMenu_;
};

} // namespace vesk
