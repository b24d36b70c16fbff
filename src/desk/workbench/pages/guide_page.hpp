#pragma once

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// The quick-start guide: four steps that link to their panels, and topics that unfold.
QWidget* guidePage(WorkbenchState& state);

}  // namespace talvine::desk
