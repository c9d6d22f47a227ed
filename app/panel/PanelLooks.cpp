/*
 * Builds and styles the header and buttons that the panel's blocks share, and asks the window
 * system whether translucency can work. Headers and buttons are created bare and get their text,
 * tone or icon from the matching setter, which can be called again when the metric or palette
 * changes.
 */
#include "app/panel/PanelLooks.h"

#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#ifdef VESK_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "app/common/BoxLayouts.h"
#include "app/common/GlassLooks.h"
#include "app/common/Tone.h"
#include "app/panel/OcticonImage.h"
#include "views/TextStyle.h"

namespace vesk {

// A prefix match, so that variants such as "wayland-egl" count too.
bool panelOnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// On X11 this makes two blocking round trips to the server, one for the atom and one for its
// owner. Each failure on the way ends in false, so the panel falls back to opaque drawing.
bool desktopComposites()
{
    if (panelOnWayland())
        return true;
#ifdef VESK_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    // The screen number comes from the DISPLAY variable: ":0.1" gives 1 and so "_NET_WM_CM_S1". If
    // parsing fails it stays 0. A successful parse allocates the host string, which is unused here
    // but must be freed.
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0)
        std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The argument 1 asks for an existing atom only. If nobody has ever named this selection, the
    // reply holds no atom and no compositor can own it.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool composites = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return composites;
#else
    return false;
#endif
}

QFont panelHeaderFont()
{
    QFont font = viewFont(TextStyle::caption, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

// The header is returned without a parent, for the caller to place, and the title label is handed
// back through the reference.
QWidget* panelSectionHeader(QLabel*& title)
{
    auto* header = new QWidget;
    auto* layout = rowLayout(header, 6);
    auto* icon = new OcticonImage;
    icon->setObjectName(QStringLiteral("headerIcon"));
    icon->setSide(kPanelHeaderIconSide);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    title = plainTextLabel(panelHeaderFont());
    layout->addWidget(title, 0, Qt::AlignVCenter);
    layout->addStretch();
    return header;
}

void setPanelHeader(QLabel& title, const QString& text, Metric metric)
{
    title.setText(text.toUpper());
    // The label must be one made by the function above, since its parent is taken as the header
    // and the icon is looked up there by object name.
    QWidget* header = title.parentWidget();
    setTone(*header, Tone::secondary);
    if (auto* icon = header->findChild<OcticonImage*>(QStringLiteral("headerIcon")))
        icon->setMetric(metric);
}

QPushButton* panelCommandButton(const QString& text, bool prominent)
{
    QPushButton* button = prominent ? new ProminentButton(text) : new QPushButton(text);
    // Otherwise a push button inside a dialog could become the one that Enter presses.
    button->setAutoDefault(false);
    button->setIconSize(QSize(kPanelIconSide, kPanelIconSide));
    return button;
}

// The pixmap holds a fixed colour and resolution, so call this again after a palette or scale
// change.
void setPanelButtonIcon(QPushButton& button, Icon icon)
{
    button.setIcon(
        iconPixmap(icon, kPanelIconSide, button.devicePixelRatioF(), button.palette().color(QPalette::ButtonText)));
}

} // namespace vesk
