#pragma once

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Asks for a picture and its size, and puts its marker on a line of its own at the caret.
void insertImage(WorkbenchState& state);

/// Asks for a new size of this one occurrence, or whether to remove it.
void editImage(WorkbenchState& state, const prepare::IllustrationMarker& marker);

}  // namespace talvine::desk
