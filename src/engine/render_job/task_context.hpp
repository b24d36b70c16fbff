#pragma once

#include <string>

#include "base/cancel.hpp"
#include "engine/app_state.hpp"

namespace talvine::engine::render_job {

/// The task that a job works for.
struct TaskContext {
    AppState& state;
    std::string id;
    CancelFlag cancel;

    /// Records the event, and fails with `cancelled` if the task has been asked to stop.
    Result<> report_progress(const tasks::ProgressEvent& event) const {
        TRY(state.tasks.lock()->update_progress(id, event));
        return check_cancelled(cancel);
    }
};

}  // namespace talvine::engine::render_job
