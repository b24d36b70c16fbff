/*
 * Asks the host to exit, and remembers during the request and after consent that an update is the
 * reason.
 */
#include "desk/updates/desktop_exit.hpp"

#include "desk/services/host.hpp"

namespace talvine::desk {
namespace {

bool exiting = false;

}  // namespace

Task<bool> requestDesktopUpdateExit() {
    exiting = true;
    exiting = co_await host().context.requestExit();
    co_return bool{exiting};
}

bool exitingForUpdate() {
    return exiting;
}

}  // namespace talvine::desk
