#include "views/ThemeEnvironment.h"

#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace vesk {

namespace {

constexpr const char* kThemeProperty = "veskTheme";
constexpr const char* kDensityProperty = "veskDensity";
constexpr const char* kReduceMotionProperty = "veskReduceMotion";

// The nearest value of a property on the widget or an ancestor.
QVariant inherited(const QWidget& widget, const char* name)
{
    for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(name);
        if (value.isValid())
            return value;
    }
    return {};
}

// Keeps the root's tint on the accent of the appearance its palette asks for.
class AccentTint : public QObject {
public:
    explicit AccentTint(QWidget& root)
        : QObject(&root)
        , root_(root)
    {
        setObjectName(QString::fromLatin1(kName));
    }

    static constexpr const char* kName = "veskAccentTint";

    void apply()
    {
        const QVariant theme = root_.property(kThemeProperty);
        if (!theme.isValid())
            return;
        const QColor accent = toQColor(theme.value<VeskTheme>().appearance(paletteIsDark(root_.palette())).accent);
        QPalette palette = root_.palette();
        if (palette.color(QPalette::Active, QPalette::Highlight) == accent
            && palette.color(QPalette::Active, QPalette::Link) == accent)
            return;
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, accent);
            palette.setColor(group, QPalette::Link, accent);
        }
        root_.setPalette(palette);
    }

    // Tells every widget of the subtree about a new theme, once the event loop comes round again: the theme can
    // change while the subtree is being torn down (an editor writes its last edit as it goes), and several
    // changes in one turn are one notice.
    void announce()
    {
        if (announcing_)
            return;
        announcing_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                announcing_ = false;
                QEvent event(themeChangeEvent());
                QCoreApplication::sendEvent(&root_, &event);
                // A widget may delete others as it takes the theme.
                const QList<QWidget*> found = root_.findChildren<QWidget*>();
                std::vector<QPointer<QWidget>> inside(found.begin(), found.end());
                for (const QPointer<QWidget>& widget : inside)
                    if (widget)
                        QCoreApplication::sendEvent(widget, &event);
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &root_ && event->type() == QEvent::PaletteChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& root_;
    bool announcing_ = false;
};

} // namespace

void setVeskTheme(QWidget& root, const VeskTheme& theme)
{
    const QVariant before = root.property(kThemeProperty);
    const bool changed = !before.isValid() || before.value<VeskTheme>() != theme;
    root.setProperty(kThemeProperty, QVariant::fromValue(theme));
    auto* tint = static_cast<AccentTint*>(
        root.findChild<QObject*>(QString::fromLatin1(AccentTint::kName), Qt::FindDirectChildrenOnly));
    if (tint == nullptr) {
        tint = new AccentTint(root);
        root.installEventFilter(tint);
    }
    tint->apply();
    // A palette that stays the same tells nobody: the accent can be the one the palette already had, or the
    // palette changed before the theme did.
    if (changed)
        tint->announce();
    root.update();
}

void setDensity(QWidget& root, Density density)
{
    root.setProperty(kDensityProperty, QVariant::fromValue(density));
    root.update();
}

void setReduceMotion(QWidget& root, bool reduceMotion)
{
    root.setProperty(kReduceMotionProperty, reduceMotion);
}

QEvent::Type themeChangeEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool changesLook(const QEvent& event)
{
    const QEvent::Type type = event.type();
    return type == QEvent::PaletteChange || type == QEvent::ParentChange || type == QEvent::Polish
        || type == QEvent::Show || type == themeChangeEvent();
}

ViewContext viewContext(const QWidget& widget)
{
    ViewContext context = ViewContext::standard();
    if (const QVariant theme = inherited(widget, kThemeProperty); theme.isValid())
        context.theme = theme.value<VeskTheme>();
    if (const QVariant density = inherited(widget, kDensityProperty); density.isValid())
        context.density = density.value<Density>();
    if (const QVariant reduce = inherited(widget, kReduceMotionProperty); reduce.isValid())
        context.reduceMotion = reduce.toBool();
    context.dark = paletteIsDark(widget.palette());
    return context;
}

} // namespace vesk
