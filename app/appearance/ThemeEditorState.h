#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "settings/DashboardSettings.h"
#include "theme/ColorTheme.h"
#include "theme/SavedTheme.h"
#include "theme/SetAsidePalette.h"

namespace vesk {

class AppModel;

// The one pause of the theme editor: after the last edit the draft waits this long before it is written.
class Debounce {
public:
    virtual ~Debounce() = default;
    // Forgets any pending call and calls `fire` once the pause has passed without another start or a cancel.
    virtual void start(std::function<void()> fire) = 0;
    virtual void cancel() = 0;

    // A single-shot timer of 0.25 s on Qt's monotonic clock.
    static std::unique_ptr<Debounce> standard();
};

// Where the editor reads and writes the persisted settings. `read` answers null once their owner is gone (the
// model destroyed at shutdown), and then nothing is written any more.
struct SettingsBinding {
    std::function<const DashboardSettings*()> read;
    std::function<void(DashboardSettings)> write;

    // The model's settings, written through its setter (which saves and publishes); guarded against the model's
    // destruction.
    static SettingsBinding of(AppModel& model);
};

// The appearance page's working copy of the colour theme and what the editors around it share. Edits change
// the draft only; the draft reaches the settings 0.25 s after the last edit, at once when a whole theme is chosen
// and when the page is hidden. A theme change made elsewhere replaces the draft; the echo of the page's own write
// does nothing. No Qt widgets: the page and its sections listen to `changed()`.
class ThemeEditorState : public QObject {
    Q_OBJECT

public:
    // Starts from the settings' theme; `origin` is its preset id.
    ThemeEditorState(SettingsBinding settings, std::unique_ptr<Debounce> debounce, QObject* parent = nullptr);
    ~ThemeEditorState() override;

    // The settings as they are now; null once their owner is gone.
    const DashboardSettings* settings() const;
    // Writes a change of the settings at once (no draft involved); does nothing once their owner is gone. `change`
    // edits a copy before the write; any reference into the settings taken before is stale once this returns.
    void writeSettings(const std::function<void(DashboardSettings&)>& change);

    const ColorTheme& draft() const { return draft_; }
    // The id of the preset or saved theme the draft was last chosen from; none for a custom theme.
    const std::optional<std::string>& origin() const { return origin_; }
    void setOrigin(std::optional<std::string> origin);
    // The first saved theme whose id is `origin`.
    std::optional<SavedTheme> originSaved() const;
    // Whether the colour editors work on the dark palette.
    bool editsDark() const { return editsDark_; }
    void setEditsDark(bool editsDark);
    // The selected colour of the gradient strip, and the one whose picker is open.
    int selectedStop() const { return selectedStop_; }
    void setSelectedStop(int index);
    const std::optional<int>& editingStop() const { return editingStop_; }
    void setEditingStop(std::optional<int> index);
    // The palette parked while one palette serves both appearances; kept in the settings, written at once.
    std::optional<SetAsidePalette> setAside() const;
    void setSetAside(std::optional<SetAsidePalette> palette);

    // An edit: the new draft as the editors made it (clearing its preset id is theirs to do). An equal one does
    // nothing; otherwise the pause starts again while the page is shown.
    void setDraft(ColorTheme draft);
    // Writes the draft into the settings when it differs from their theme.
    void commit();
    // Chooses a whole theme: draft, settings (with `alsoChange` in the same write), origin, selection, no open
    // picker, nothing set aside, and the light palette when the theme has no dark one. Taken by value: a saved
    // theme's swatch passes one of the settings' own, which the write replaces.
    void apply(ColorTheme theme, const std::function<void(DashboardSettings&)>& alsoChange = {});

    // The page appears: edits the dark palette exactly when the window is dark and the draft has one.
    void show(bool darkScheme);
    // The page goes away (its tab left, the window hidden, the page destroyed): the pending edit is written now.
    void hide();
    bool isShown() const { return shown_; }

    // The settings changed, perhaps elsewhere: a new theme that differs from the draft replaces it and clears
    // the set-aside palette. Changes that leave the theme as it was, and the echo of the page's own writes, do
    // nothing. The page calls this on every change of the model's settings.
    void settingsChanged();

signals:
    // Anything above changed: the draft, the origin, the palette edited, the selection.
    void changed();

private:
    void restartPause();

    SettingsBinding settings_;
    std::unique_ptr<Debounce> debounce_;
    ColorTheme draft_;
    std::optional<std::string> origin_;
    bool editsDark_ = false;
    int selectedStop_ = 0;
    std::optional<int> editingStop_;
    bool shown_ = false;
    // The settings' theme as last seen, so that a change of another setting never counts as a theme change.
    ColorTheme seenTheme_;
};

} // namespace vesk
