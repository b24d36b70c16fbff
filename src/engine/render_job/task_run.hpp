#pragma once

#include <string>

#include "engine/app_state.hpp"
#include "engine/forms/upload_form.hpp"

namespace talvine::engine {

/// Stores a pending task and starts its run, which waits for a render permit, renders the form and
/// records the outcome. `manager` is the state's, and locked: tasks thereby line up for permits in
/// the order in which they were stored.
Result<> submit_and_run(AppState& state, tasks::TaskManager& manager, const std::string& id,
                        UploadForm form);

}  // namespace talvine::engine
