#pragma once

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Asks for a document, and either replaces the text by its text or, for a PDF, opens it to be
/// written on. The workbench is busy until the last question or page has closed.
void importText(WorkbenchState& state);

}  // namespace talvine::desk
