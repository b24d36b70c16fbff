#pragma once

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// The settings panel, tied to the workbench's locks, actions and live preview.
QWidget* settingsPane(WorkbenchState& state);

}  // namespace talvine::desk
