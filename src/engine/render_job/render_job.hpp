#pragma once

#include "engine/forms/upload_form.hpp"
#include "engine/render_job/task_context.hpp"

namespace talvine::engine::render_job {

/// Renders a generation form into the task's result file and completes the task. On an error, which
/// is the caller's to record, no file of the task is left.
Result<> run_job(const TaskContext& task, UploadForm form);

}  // namespace talvine::engine::render_job
