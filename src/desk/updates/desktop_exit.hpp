#pragma once

#include "desk/async/async.hpp"

namespace talvine::desk {

/// Asks the application to exit for an armed update; yields whether it will.
Task<bool> requestDesktopUpdateExit();

/// Whether the exit under way is for an update.
bool exitingForUpdate();

}  // namespace talvine::desk
