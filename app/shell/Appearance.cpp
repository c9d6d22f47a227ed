#include "app/shell/Appearance.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>

#include "app/model/AppModel.h"
#include "app/shell/DesktopSettings.h"
#include "views/ControlStyle.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewContext.h"

namespace vesk {

namespace {

// The widget classes whose font the density decides.
constexpr const char* kControlClasses[] = {"QAbstractButton", "QComboBox", "QLineEdit", "QAbstractSpinBox", "QTabBar"};

} // namespace

QPalette veskPalette(bool dark, const VeskTheme& theme)
{
    const SystemColors& system = SystemColors::of(dark);
    const VeskTheme::Appearance& appearance = theme.appearance(dark);
    const QColor window = toQColor(appearance.background);
    const QColor base = dark ? QColor(0x28, 0x28, 0x2A) : QColor(0xFF, 0xFF, 0xFF);
    const QColor button = dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xFC, 0xFC, 0xFC);
    const QColor accent = toQColor(appearance.accent);
    // The tertiary text, lifted where it would fade into a disabled button's face (dark).
    const QColor disabledText = disabledControlText(system.tertiary, window, button);

    QPalette palette(button, window);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? disabledText : system.primary;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, disabled ? window : base);
        palette.setColor(group, QPalette::AlternateBase, system.tertiaryFill);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::PlaceholderText, disabled ? disabledText : system.secondary);
        palette.setColor(group, QPalette::ToolTipBase, dark ? system.tertiaryFill : base);
        palette.setColor(group, QPalette::ToolTipText, system.primary);
        palette.setColor(group, QPalette::BrightText, system.orange);
        palette.setColor(group, QPalette::Highlight, disabled ? system.separator : accent);
        palette.setColor(group, QPalette::HighlightedText,
            appearance.accent.prefersLightText() ? QColor(Qt::white) : QColor(Qt::black));
        palette.setColor(group, QPalette::Link, accent);
        palette.setColor(group, QPalette::LinkVisited, accent);
    }
    return palette;
}

QFont controlFont(Density density)
{
    QFont font = QApplication::font();
    font.setPixelSize(density == Density::compact ? kCompactControlPixels : kRegularControlPixels);
    return font;
}

void applyControlDensity(Density density)
{
    QFont regular = QApplication::font();
    regular.setPixelSize(kRegularControlPixels);
    if (QApplication::font() != regular)
        QApplication::setFont(regular);
    const QFont controls = controlFont(density);
    for (const char* className : kControlClasses)
        QApplication::setFont(controls, className);
}

AppearanceController::AppearanceController(
    AppModel& model, DesktopSettings& desktop, QPalette platformPalette, QObject* parent)
    : QObject(parent)
    , model_(model)
    , desktop_(desktop)
    , platformPalette_(std::move(platformPalette))
{
    connect(&model_, &AppModel::settingsChanged, this, &AppearanceController::apply);
    connect(&desktop_, &DesktopSettings::colorSchemeChanged, this, [this] {
        apply();
        emit desktopTextColorChanged();
    });
    connect(&desktop_, &DesktopSettings::reduceMotionChanged, this, [this] {
        for (const auto& root : roots_)
            if (root)
                setReduceMotion(*root, desktop_.reduceMotion());
    });
    apply();
}

void AppearanceController::attach(QWidget& root)
{
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](const QPointer<QWidget>& r) { return r.isNull(); }),
        roots_.end());
    roots_.emplace_back(&root);
    applyTo(root);
}

QPalette AppearanceController::palette() const
{
    const DashboardSettings& settings = model_.settings();
    const VeskTheme theme = settings.theme.resolved();
    switch (settings.appearance) {
    case AppearanceMode::light:
        return veskPalette(false, theme);
    case AppearanceMode::dark:
        return veskPalette(true, theme);
    case AppearanceMode::system:
        break;
    }
    switch (desktop_.colorScheme().value_or(DesktopSettings::ColorScheme::noPreference)) {
    case DesktopSettings::ColorScheme::dark:
        return veskPalette(true, theme);
    case DesktopSettings::ColorScheme::light:
        return veskPalette(false, theme);
    case DesktopSettings::ColorScheme::noPreference:
        break;
    }
    return platformPalette_;
}

QColor AppearanceController::desktopTextColor() const
{
    switch (desktop_.colorScheme().value_or(DesktopSettings::ColorScheme::noPreference)) {
    case DesktopSettings::ColorScheme::dark:
        return SystemColors::of(true).primary;
    case DesktopSettings::ColorScheme::light:
        return SystemColors::of(false).primary;
    case DesktopSettings::ColorScheme::noPreference:
        break;
    }
    return platformPalette_.color(QPalette::Active, QPalette::WindowText);
}

void AppearanceController::apply()
{
    const QPalette wanted = palette();
    if (!appliedOnce_ || QApplication::palette() != wanted)
        QApplication::setPalette(wanted);
    const Density density = model_.settings().density;
    if (!appliedOnce_ || density != density_)
        applyControlDensity(density);
    density_ = density;
    appliedOnce_ = true;
    for (const auto& root : roots_)
        if (root)
            applyTo(*root);
}

void AppearanceController::applyTo(QWidget& root) const
{
    setVeskTheme(root, model_.settings().theme.resolved());
    setDensity(root, model_.settings().density);
    setReduceMotion(root, desktop_.reduceMotion());
}

} // namespace vesk
