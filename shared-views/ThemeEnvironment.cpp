#include "views/ThemeEnvironment.h"

#include <QEvent>
#include <QObject>
#include <QPalette>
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &root_ && event->type() == QEvent::PaletteChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& root_;
};

} // namespace

void setVeskTheme(QWidget& root, const VeskTheme& theme)
{
    root.setProperty(kThemeProperty, QVariant::fromValue(theme));
    auto* tint = static_cast<AccentTint*>(
        root.findChild<QObject*>(QString::fromLatin1(AccentTint::kName), Qt::FindDirectChildrenOnly));
    if (tint == nullptr) {
        tint = new AccentTint(root);
        root.installEventFilter(tint);
    }
    tint->apply();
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
