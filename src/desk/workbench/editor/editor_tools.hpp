#pragma once

#include "desk/workbench/editor/editor_toolbar.hpp"

namespace talvine::desk {

/// The editing tools, in the toolbar's order.
std::vector<EditorAction> editorTools(WorkbenchState& state);

}  // namespace talvine::desk
