/*
 * Asks the X server whether anyone owns the compositing manager's selection, and answers true at
 * once on other platforms or without an application object. Both requests wait for the server's
 * reply.
 */
#include "TessarinUI/Kit/Compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <memory>
#include <xcb/xcb.h>

namespace tessarin::Compositing {

bool active() {
    auto* x11 = qApp && QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true; // the other platforms compose every window themselves
    // A compositing manager owns the selection "_NET_WM_CM_S" + the screen's number.
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
    // xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter;
    // a failed request gives null.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr),
        &free);
    if (!atom || atom->atom == XCB_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace tessarin::Compositing
