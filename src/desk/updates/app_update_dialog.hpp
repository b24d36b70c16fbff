#pragma once

#include "desk/kit/control.hpp"
#include "desk/updates/update_controller.hpp"

namespace talvine::desk {

/// Presents the new release; yields whether the user wants it now.
Task<bool> showAppUpdateDialog(QWidget* from, UpdateController* controller);

/// Starts the update and follows it. The dialog cannot be closed while work is under way.
Task<> showAppUpdateProgress(QWidget* from, UpdateController* controller,
                             kit::Action updateDesktop);

}  // namespace talvine::desk
