#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "app-tests/PanelFixture.h"
#include "app/appearance/AppearanceSettings.h"
#include "app/appearance/ThemeEditorState.h"
#include "theme/ColorTheme.h"

namespace vesk::testing {

// The editor's pause run by hand: a test fires it when it wants the 0.25 s to have passed.
struct PauseProbe {
    std::function<void()> pending;
    int starts = 0;

    bool isPending() const { return static_cast<bool>(pending); }
    // Lets the pause end: runs the pending call, if any.
    void elapse();
};

class ManualDebounce final : public Debounce {
public:
    explicit ManualDebounce(std::shared_ptr<PauseProbe> probe)
        : probe_(std::move(probe))
    { }

    void start(std::function<void()> fire) override;
    void cancel() override;

private:
    std::shared_ptr<PauseProbe> probe_;
};

// The draft with its first light colour changed, as an edit of the colour editors leaves it (no preset id).
ColorTheme edited(ColorTheme theme, double red = 0.5);
// A theme with a single shared palette.
ColorTheme withoutDark(ColorTheme theme);

// The real model and the tray panel attached to the real appearance (PanelTest), with the appearance page shown
// in a window attached to the same appearance, as the main window is. The page's pause is a PauseProbe.
struct AppearancePageTest : PanelTest {
    std::shared_ptr<PauseProbe> pause = std::make_shared<PauseProbe>();
    std::unique_ptr<QWidget> window;
    AppearanceSettings* page = nullptr;
    int settingsWrites = 0;

    ~AppearancePageTest() override;

    // Starts the model with the settings (unless started) and shows the page in a window.
    AppearanceSettings& showPage(const DashboardSettings& settings = octoSettings(), QSize size = {560, 700});
    // Lays the window out again.
    void settleLayout();
};

} // namespace vesk::testing
