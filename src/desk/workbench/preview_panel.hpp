#pragma once

#include "desk/preview/workbench_preview.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// What the preview panel shows and does at this moment. `header` may be null.
WorkbenchPreviewInputs previewInputs(WorkbenchState& state, QWidget* header);

}  // namespace talvine::desk
