/*
 * Keeps a working copy of the colour theme between the editors and the persisted settings. An edit
 * enters through setDraft, which restarts the pause, and commit writes the draft when the pause
 * ends. apply and hide write without waiting, and settingsChanged takes in a theme that was
 * written elsewhere. Writes go through writeSettings, which notes the outgoing theme in seenTheme_
 * so that the notification it causes is not taken for a foreign change.
 */
#include "app/appearance/ThemeEditorState.h"

#include <utility>

#include <QPointer>
#include <QTimer>

#include "app/model/AppModel.h"

namespace vesk {

namespace {

constexpr int kPauseMilliseconds = 250;

class TimerDebounce final : public Debounce {
public:
    TimerDebounce()
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kPauseMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Taken out first: the call may start the pause again.
            auto fire = std::exchange(fire_, nullptr);
            if (fire)
                fire();
        });
    }

    void start(std::function<void()> fire) override
    {
        fire_ = std::move(fire);
        // Starting a running QTimer begins its interval anew: edits at 0 ms and 200 ms lead to one
        // call, at about 450 ms.
        timer_.start();
    }

    void cancel() override
    {
        timer_.stop();
        fire_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> fire_;
};

} // namespace

std::unique_ptr<Debounce> Debounce::standard()
{
    return std::make_unique<TimerDebounce>();
}

SettingsBinding SettingsBinding::of(AppModel& model)
{
    // The two functions may outlive the model. The QPointer turns null when the model is
    // destroyed, where a captured reference would dangle.
    QPointer<AppModel> guarded(&model);
    return {
        [guarded]() -> const DashboardSettings* { return guarded ? &guarded->settings() : nullptr; },
        [guarded](DashboardSettings settings) {
            if (guarded)
                guarded->setSettings(std::move(settings));
        },
    };
}

ThemeEditorState::ThemeEditorState(SettingsBinding settings, std::unique_ptr<Debounce> debounce, QObject* parent)
    : QObject(parent)
    , settings_(std::move(settings))
    , debounce_(std::move(debounce))
{
    // With seenTheme_ equal to the settings' theme from the start, a first notification about some
    // other setting leaves the draft alone.
    if (const auto* current = this->settings()) {
        draft_ = current->theme;
        origin_ = draft_.presetID;
        seenTheme_ = current->theme;
    }
}

ThemeEditorState::~ThemeEditorState()
{
    // A pending edit is dropped here, not written; hide() has to run first for it to be kept.
    debounce_->cancel();
}

const DashboardSettings* ThemeEditorState::settings() const
{
    return settings_.read();
}

void ThemeEditorState::writeSettings(const std::function<void(DashboardSettings&)>& change)
{
    const auto* current = settings();
    if (!current)
        return;
    DashboardSettings next = *current;
    change(next);
    // Seen before the write, so that its echo is recognised as the page's own.
    seenTheme_ = next.theme;
    settings_.write(std::move(next));
}

void ThemeEditorState::setOrigin(std::optional<std::string> origin)
{
    // This check, like those in the setters below, also stops a listener that sets the same value
    // again from within changed() from looping.
    if (origin_ == origin)
        return;
    origin_ = std::move(origin);
    emit changed();
}

std::optional<SavedTheme> ThemeEditorState::originSaved() const
{
    const auto* current = settings();
    if (!origin_ || !current)
        return std::nullopt;
    for (const auto& saved : current->savedThemes) {
        if (saved.id == *origin_)
            return saved;
    }
    return std::nullopt;
}

void ThemeEditorState::setEditsDark(bool editsDark)
{
    if (editsDark_ == editsDark)
        return;
    editsDark_ = editsDark;
    emit changed();
}

void ThemeEditorState::setSelectedStop(int index)
{
    if (selectedStop_ == index)
        return;
    selectedStop_ = index;
    emit changed();
}

void ThemeEditorState::setEditingStop(std::optional<int> index)
{
    if (editingStop_ == index)
        return;
    editingStop_ = index;
    emit changed();
}

std::optional<SetAsidePalette> ThemeEditorState::setAside() const
{
    const auto* current = settings();
    return current ? current->setAsidePalette : std::nullopt;
}

void ThemeEditorState::setSetAside(std::optional<SetAsidePalette> palette)
{
    const auto* current = settings();
    if (!current || current->setAsidePalette == palette)
        return;
    writeSettings([&](DashboardSettings& s) { s.setAsidePalette = std::move(palette); });
    emit changed();
}

void ThemeEditorState::setDraft(ColorTheme draft)
{
    if (draft == draft_)
        return;
    draft_ = std::move(draft);
    restartPause();
    emit changed();
}

void ThemeEditorState::restartPause()
{
    // An edit made while hidden starts no pause. It stays in the draft until commit() or hide() is
    // called or an edit after show() starts the pause.
    if (!shown_) {
        debounce_->cancel();
        return;
    }
    debounce_->start([this] { commit(); });
}

void ThemeEditorState::commit()
{
    const auto* current = settings();
    // Makes a commit with nothing new to save, such as hide() straight after apply(), cost no
    // write.
    if (!current || current->theme == draft_)
        return;
    writeSettings([this](DashboardSettings& s) { s.theme = draft_; });
}

void ThemeEditorState::apply(ColorTheme theme, const std::function<void(DashboardSettings&)>& alsoChange)
{
    debounce_->cancel();
    draft_ = theme;
    writeSettings([&](DashboardSettings& s) {
        // Runs before the two assignments below, so a theme or set-aside palette that alsoChange
        // sets is overwritten.
        if (alsoChange)
            alsoChange(s);
        s.theme = theme;
        s.setAsidePalette.reset();
    });
    origin_ = theme.presetID;
    selectedStop_ = 0;
    editingStop_.reset();
    // Only ever switches to light: a theme with a dark palette leaves the edited side as it was.
    if (!theme.dark)
        editsDark_ = false;
    emit changed();
}

void ThemeEditorState::show(bool darkScheme)
{
    shown_ = true;
    setEditsDark(darkScheme && draft_.dark.has_value());
}

void ThemeEditorState::hide()
{
    shown_ = false;
    // Nothing is lost by cancelling first, since commit() reads draft_ and not the pending call.
    debounce_->cancel();
    commit();
}

void ThemeEditorState::settingsChanged()
{
    const auto* current = settings();
    if (!current || current->theme == seenTheme_)
        return;
    // Noted even when it equals the draft, so that the next change is compared with the latest
    // theme.
    seenTheme_ = current->theme;
    if (current->theme == draft_)
        return;
    debounce_->cancel();
    draft_ = current->theme;
    // A notification caused by this write returns early, because seenTheme_ already holds the
    // theme. The write may leave `current` stale, so it must not be used afterwards.
    if (current->setAsidePalette)
        writeSettings([](DashboardSettings& s) { s.setAsidePalette.reset(); });
    emit changed();
}

} // namespace vesk
