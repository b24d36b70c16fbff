#pragma once

#include <xcb/xcb.h>

#include <QProcess>
#include <QRect>

#include <filesystem>
#include <optional>
#include <string_view>

namespace talvine::test {

/// An X server of the test's own, on which the test plays the window manager.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();

    /// Runs a program on this display, with nothing of the user's environment.
    void start(QProcess& process, const std::filesystem::path& program,
               const std::filesystem::path& home) const;

    /// The visible top-level window with this title.
    std::optional<xcb_window_t> find(std::string_view title) const;
    QRect geometry(xcb_window_t window) const;
    /// Whether the window's top left corner is painted in a dark colour other than black.
    bool isDark(xcb_window_t window) const;

    /// Does what the frame's close button does.
    void close(xcb_window_t window) const;

private:
    xcb_atom_t atom(std::string_view name) const;

    QProcess server_;
    QString name_;
    xcb_connection_t* x_ = nullptr;
};

}  // namespace talvine::test
