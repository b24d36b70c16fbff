#pragma once

// The controls that start runs. They keep themselves current.

#include "desk/kit/layout.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// The two preview switches and "Generate preview". The compact form, for a narrow window, shows
/// the switches and an "Export" button on the preview pane only.
QWidget* previewActions(WorkbenchState& state, bool compact);

/// "Export PDF" and "Export images ZIP". `beforeExport`, if given, runs first.
std::vector<QWidget*> exportButtons(WorkbenchState& state, const kit::Action& beforeExport = {});

}  // namespace talvine::desk
