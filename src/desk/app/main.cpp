/*
 * Exports the C entry point of the application: the host is installed before the application is
 * built around its startup updates.
 */
#include <type_traits>

#include "desk/app/desktop_application.hpp"
#include "desk/updates/desktop_startup_updates.hpp"

using talvine::desk::Application;

extern "C" Q_DECL_EXPORT Application* talvine_create_application(const talvine::desk::Host* host) {
    talvine::desk::installHost(host);
    return new talvine::desk::DesktopApplication(
        {.updates = talvine::desk::createStartupUpdates()});
}

static_assert(
    std::is_same_v<decltype(talvine_create_application), talvine::desk::ApplicationEntry>);
