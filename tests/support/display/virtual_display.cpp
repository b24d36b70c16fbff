/*
 * Runs an Xvfb server and talks to it over an xcb connection of its own. The constructor learns
 * the display's name, which start passes to the program under test, while the window queries use
 * the connection. They send a request and block for its reply, which a smart pointer then frees.
 */
#include "support/display/virtual_display.hpp"

#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>

namespace talvine::test {
namespace {

template <class Reply>
auto ownedOrNull(Reply* reply) {
    // xcb allocates replies with malloc, so they go back through free. A null reply is allowed
    // here for windows that may have vanished.
    return std::unique_ptr<Reply, decltype(&std::free)>(reply, std::free);
}

template <class Reply>
auto owned(Reply* reply) {
    if (!reply) throw std::runtime_error("The X server refused a request");
    return ownedOrNull(reply);
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    // With -displayfd the server picks a free display number itself and writes it to standard
    // output, so tests running side by side do not collide.
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x900x24"});
    while (!server_.canReadLine()) {
        if (!server_.waitForReadyRead()) throw std::runtime_error("Xvfb did not start");
    }
    // The line "99" becomes ":99".
    name_ = ':' + server_.readLine().trimmed();
    x_ = xcb_connect(qPrintable(name_), nullptr);
}

VirtualDisplay::~VirtualDisplay() {
    xcb_disconnect(x_);
    server_.terminate();
    server_.waitForFinished();
}

void VirtualDisplay::start(QProcess& process, const std::filesystem::path& program,
                           const std::filesystem::path& home) const {
    // The environment starts empty, so the program sees these three variables and none of the
    // test's own.
    QProcessEnvironment environment;
    environment.insert("DISPLAY", name_);
    environment.insert("HOME", home.c_str());
    environment.insert("LANG", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory("/");
    process.start(program.c_str(), QStringList());
}

xcb_atom_t VirtualDisplay::atom(std::string_view name) const {
    // False means that the server creates the atom if it does not exist yet.
    const auto request = xcb_intern_atom(x_, false, name.size(), name.data());
    return owned(xcb_intern_atom_reply(x_, request, nullptr))->atom;
}

std::optional<xcb_window_t> VirtualDisplay::find(std::string_view title) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    // The query lists direct children of the root. Top-level windows are found there because no
    // window manager puts them into frames.
    const auto tree = owned(xcb_query_tree_reply(x_, xcb_query_tree(x_, root), nullptr));
    for (const xcb_window_t window :
         std::span(xcb_query_tree_children(tree.get()), tree->children_len)) {
        const auto state = ownedOrNull(
            xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, window), nullptr));
        // The length counts units of four bytes, so up to 256 bytes of the title are read; a
        // longer one cannot match.
        const auto request = xcb_get_property(x_, false, window, XCB_ATOM_WM_NAME, 0, 0, 64);
        const auto name = ownedOrNull(xcb_get_property_reply(x_, request, nullptr));
        if (!state || !name) continue;  // A short-lived window, gone since it was listed.
        const std::string_view text(static_cast<char*>(xcb_get_property_value(name.get())),
                                    name->value_len);
        if (state->map_state == XCB_MAP_STATE_VIEWABLE && text == title) return window;
    }
    return std::nullopt;
}

QRect VirtualDisplay::geometry(xcb_window_t window) const {
    const auto box = owned(xcb_get_geometry_reply(x_, xcb_get_geometry(x_, window), nullptr));
    return {box->x, box->y, box->width, box->height};
}

bool VirtualDisplay::isDark(xcb_window_t window) const {
    const auto request = xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, 1, 1, ~0u);
    const auto image = owned(xcb_get_image_reply(x_, request, nullptr));
    // In this 24-bit format a little-endian server sends blue, green, red and a filler byte. A
    // pixel of 0x1E2A35 arrives as 35 2A 1E 00, so green is 42 and counts as dark, while black
    // gives 0 and does not.
    const std::uint8_t green = xcb_get_image_data(image.get())[1];
    return green > 0 && green < 100;
}

void VirtualDisplay::close(xcb_window_t window) const {
    xcb_client_message_event_t message{.response_type = XCB_CLIENT_MESSAGE,
                                       .format = 32,
                                       .window = window,
                                       .type = atom("WM_PROTOCOLS")};
    // This protocol asks the program to close the window itself, so its own exit handling runs.
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    xcb_send_event(x_, false, window, 0, reinterpret_cast<const char*>(&message));
    // xcb buffers requests, and no reply is awaited here that would push the event out.
    xcb_flush(x_);
}

}  // namespace talvine::test
