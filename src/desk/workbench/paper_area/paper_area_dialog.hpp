#pragma once

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Lets the user mark the writing area on the paper photo, and makes the settings follow it.
Task<> adjustPaperArea(WorkbenchRef state);

}  // namespace talvine::desk
