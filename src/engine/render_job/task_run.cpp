#include "engine/render_job/task_run.hpp"

#include "engine/api_error.hpp"
#include "engine/render_job/render_job.hpp"

namespace talvine::engine {
namespace {

using render_job::TaskContext;

constexpr std::chrono::milliseconds kCancelPollInterval{50};

/// False when the task is cancelled first.
bool wait_for_permit(Gate::Ticket& ticket, const CancelFlag& cancel) {
    while (!ticket.wait_for(kCancelPollInterval)) {
        if (cancel.is_cancelled()) return false;
    }
    return true;
}

/// The upload, once the task is processing; null if it has ended or cannot start. A cancellation
/// takes the same lock, so a task that was cancelled while pending never starts. A start that
/// cannot be stored has already failed the task, and logged it.
std::shared_ptr<UploadForm> start_processing(const TaskContext& task,
                                             const std::weak_ptr<UploadForm>& upload) {
    const auto manager = task.state.tasks.lock();
    auto form = upload.lock();
    if (!form || task.cancel.is_cancelled() || !manager->start_processing(task.id)) return nullptr;
    return form;
}

void fail_task(const TaskContext& task, const ApiError& error) {
    // If even this cannot be stored, the task still ends in memory, and is stored later.
    (void)task.state.tasks.lock()->fail(task.id, error);
}

/// The manager holds the upload until the task starts, so that a cancellation can free it.
void run_worker(const TaskContext& task, const std::weak_ptr<UploadForm>& upload,
                Gate::Ticket ticket) {
    if (!wait_for_permit(ticket, task.cancel)) return;
    std::shared_ptr<UploadForm> form = start_processing(task, upload);
    if (!form) return;
    const Result<> outcome =
        failing_as("worker_failed", [&] { return render_job::run_job(task, std::move(*form)); });
    form.reset();  // Until here the task keeps its place, even once it has ended.
    ticket.release();
    if (!outcome) fail_task(task, outcome.error());
}

}  // namespace

Result<> submit_and_run(AppState& state, tasks::TaskManager& manager, const std::string& id,
                        UploadForm form) {
    const auto upload = std::make_shared<UploadForm>(std::move(form));
    const CancelFlag cancel = TRY(manager.submit(id, state.config.max_active, upload));
    const Result<> started = failing_as("worker_failed", [&] {
        state.runs.spawn([task = TaskContext{state, id, cancel}, upload = std::weak_ptr(upload),
                          ticket = state.render_permits.line_up()]() mutable {
            run_worker(task, upload, std::move(ticket));
        });
        return Result<>();
    });
    // Without a thread for its run, the task would stay pending for ever.
    return started ? started : manager.fail(id, started.error());
}

}  // namespace talvine::engine
