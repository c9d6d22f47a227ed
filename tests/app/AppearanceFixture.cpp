/*
 * Runs a settings page inside a test window with its pause under manual control. The page hands
 * its delayed call to a ManualDebounce, which parks it in the shared PauseProbe until the test
 * calls elapse().
 */
#include "app-tests/AppearanceFixture.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vesk::testing {

void PauseProbe::elapse()
{
    // Emptied before the call runs, so a pause started from inside it stays pending.
    auto fire = std::exchange(pending, nullptr);
    if (fire)
        fire();
}

void ManualDebounce::start(std::function<void()> fire)
{
    // A new start replaces the waiting call, so a burst leaves just the last one.
    probe_->pending = std::move(fire);
    ++probe_->starts;
}

void ManualDebounce::cancel()
{
    probe_->pending = nullptr;
}

ColorTheme edited(ColorTheme theme, double red)
{
    theme.light.gradient.front().red = red;
    theme.presetID = std::nullopt;
    return theme;
}

ColorTheme withoutDark(ColorTheme theme)
{
    theme.dark = std::nullopt;
    return theme;
}

AppearancePageTest::~AppearancePageTest()
{
    window.reset(); // before the model it reads
}

AppearanceSettings& AppearancePageTest::showPage(const DashboardSettings& settings, QSize size)
{
    // With a model already running, the settings argument is ignored.
    if (!model)
        startWith(settings);
    QObject::connect(model.get(), &AppModel::settingsChanged, [this] { ++settingsWrites; });
    window = std::make_unique<QWidget>();
    appearance->attach(*window);
    auto* layout = new QVBoxLayout(window.get());
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    page = new AppearanceSettings(*model, std::make_unique<ManualDebounce>(pause));
    scroll->setWidget(page);
    layout->addWidget(scroll);
    window->resize(size);
    window->show();
    settleLayout();
    return *page;
}

void AppearancePageTest::settleLayout()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace vesk::testing
