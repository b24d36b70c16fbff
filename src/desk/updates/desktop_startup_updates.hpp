#pragma once

#include <memory>

#include "desk/services/startup_updates.hpp"

namespace talvine::desk {

/// Start-up's view of the running installation's update transactions.
std::shared_ptr<StartupUpdates> createStartupUpdates();

}  // namespace talvine::desk
