/*
 * Sets the property on an X11 window that names its theme variant, `dark` or `light`, and does
 * nothing where Qt runs on another platform.
 */
#include "runner/title_bar.hpp"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <string_view>

namespace talvine::runner {
namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, std::string_view name) {
    // `false` lets the server create the atom if nobody has used the name yet.
    const auto request = xcb_intern_atom(connection, false, name.size(), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, request, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // The reply belongs to the caller; after a failed request it is null, which `free` accepts.
    std::free(reply);
    return atom;
}

}  // namespace

void setDarkTitleBar(QWidget& window, bool dark) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connection = x11->connection();
    constexpr int kBitsPerElement = 8;
    const std::string_view variant = dark ? "dark" : "light";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window.winId(),
                        atomNamed(connection, "_GTK_THEME_VARIANT"),
                        atomNamed(connection, "UTF8_STRING"), kBitsPerElement, variant.size(),
                        variant.data());
    // xcb buffers requests, so without this the change could wait for later traffic.
    xcb_flush(connection);
}

}  // namespace talvine::runner
