#pragma once

#include "core/render/render.hpp"
#include "engine/render_job/task_context.hpp"
#include "engine/tasks/result_kind.hpp"
#include "platform/file.hpp"

namespace talvine::engine::render_job {

/// Runs the page loop and writes the result into `file` page by page, reporting each page to the
/// task.
Result<> write_output(tasks::ResultKind kind, platform::File& file, const render::RenderJob& job,
                      const TaskContext& task);

}  // namespace talvine::engine::render_job
