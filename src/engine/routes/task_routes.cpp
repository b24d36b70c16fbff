// Submitting a generation task, following it and fetching its result.

#include <fmt/format.h>

#include "core/text/inline_document.hpp"
#include "engine/api_error.hpp"
#include "engine/forms/form_settings.hpp"
#include "engine/render_job/task_run.hpp"
#include "engine/routes/routes.hpp"
#include "platform/random.hpp"

namespace talvine::engine::routes {
namespace {

/// A client that chooses the id can repeat a submission whose answer it never got; nothing
/// is chosen for an id that the engine makes.
Result<std::optional<std::string>> chosen_id(const http::Request& request) {
    const auto chosen = request.headers.raw("x-talvine-task-id");
    if (!chosen) return std::nullopt;
    if (!tasks::is_canonical_task_id(*chosen)) return fail("invalid_parameter", "任务 ID 无效");
    return std::string(*chosen);
}

http::Response accepted_reply(const std::string& id) {
    return http::json_response(fmt::format(R"({{"status":"accepted","task_id":"{}"}})", id));
}

/// Whether a submission is answered before its form is read: a repeated one is accepted, and one
/// that would find no room is refused, having cost neither the reading of its form nor a write.
/// A valid form is answered as it would be after its checks.
std::optional<Reply> answer_before_form(AppState& state, const std::optional<std::string>& chosen) {
    const auto manager = state.tasks.lock();
    manager->purge_expired();
    // An id made here is new: only a chosen one can have been submitted before.
    if (chosen && manager->meet_submission(*chosen)) return accepted_reply(*chosen);
    if (auto room = manager->check_room(state.config.max_active); !room) {
        return tl::unexpected(std::move(room.error()));
    }
    return std::nullopt;
}

/// Refuses at once what would only make a task fail later.
Result<> check_submission(const FormFields& fields, const ResourceLimits& limits) {
    TRY(parse_form_settings(fields));
    const auto text = fields.find("text");
    if (text == fields.end()) return missing_text();
    return inline_document::validate_text(text->second, limits);
}

/// Written out after the task lock is released.
Reply status_reply(const std::optional<tasks::TaskStatusView>& status) {
    if (!status) return tasks::task_not_found();
    return http::json_response(tasks::status_json(*status));
}

std::optional<tasks::TaskStatusView> status_after_purge(AppState& state, const std::string& id) {
    const auto manager = state.tasks.lock();
    manager->purge_expired();
    return manager->status(id);
}

Result<std::optional<tasks::TaskStatusView>> status_after_cancel(AppState& state,
                                                                 const std::string& id) {
    const auto manager = state.tasks.lock();
    if (manager->find(id) == nullptr) {
        if (!tasks::is_canonical_task_id(id)) return tasks::task_not_found();
        // A cancellation can overtake its submission, which then finds this placeholder.
        TRY(manager->cancel_before_submission(id, state.config.max_active));
    }
    if (manager->find(id)->is_active()) TRY(manager->cancel(id));
    return manager->status(id);
}

/// A task's status, up to and including the first that is terminal.
class StatusFeed final : public http::Feed {
public:
    StatusFeed(AppState& state, std::string id, std::shared_ptr<tasks::Subscription> subscription)
        : state_(state), id_(std::move(id)), subscription_(std::move(subscription)) {}

    void on_change(std::function<void()> notify) override {
        subscription_->listen(std::move(notify));
    }

    std::optional<Snapshot> snapshot() override {
        const auto status = state_.tasks.lock()->status(id_);
        if (!status) return std::nullopt;
        return Snapshot{tasks::status_json(*status), !status->task().is_active()};
    }

private:
    AppState& state_;
    std::string id_;
    std::shared_ptr<tasks::Subscription> subscription_;
};

}  // namespace

EarlySubmission refuse_submission_early(AppState& state, const http::Request& request) {
    const auto chosen = chosen_id(request);
    // The handler answers a malformed id.
    if (!chosen) return {};
    const auto manager = state.tasks.try_lock();
    // Room is unknown while the lock is taken, which lasts a moment: one such submission goes to
    // its handler to find out, and those that come meanwhile wait for it as for one that took a
    // place.
    if (!manager) return {.free_places = 1};
    // The handler accepts a repeated submission.
    if (*chosen && (*manager)->find(**chosen) != nullptr) return {};
    // Expired tasks are terminal, so the purge that the handler runs first gives no room.
    if (const auto places = (*manager)->free_places(state.config.max_active); places > 0) {
        return {.free_places = places};
    }
    return {.queue_full = true};
}

Reply generate_handwriting(const Call& call) {
    AppState& state = call.state;
    const std::optional<std::string> chosen = TRY(chosen_id(call.request));
    if (auto answer = answer_before_form(state, chosen)) return std::move(*answer);
    UploadForm form = TRY(read_upload_form(call.request, state.config));
    TRY(check_submission(form.fields, state.config.limits));
    const std::string id = chosen ? *chosen : platform::random_uuid().simple();

    const auto manager = state.tasks.lock();
    // A submission with the same id may have won the race since the first look.
    if (!manager->meet_submission(id)) TRY(submit_and_run(state, *manager, id, std::move(form)));
    return accepted_reply(id);
}

Reply task_status(const Call& call) {
    return status_reply(status_after_purge(call.state, call.task_id));
}

std::optional<Reply> task_status_at_once(const Call& call) {
    std::optional<tasks::TaskManager::Poll> poll;
    if (const auto manager = call.state.tasks.try_lock()) {
        poll = (*manager)->poll_at_once(call.task_id);
    }
    if (!poll) return std::nullopt;
    return status_reply(poll->status);
}

Reply cancel_task(const Call& call) {
    return status_reply(TRY(status_after_cancel(call.state, call.task_id)));
}

Reply task_result(const Call& call) {
    auto [task, lease] = TRY(call.state.tasks.lock()->result(call.task_id));
    if (!task.result_file) return fail("storage_failed", "结果文件缺失");
    platform::File file = TRY(platform::File::open(*task.result_file));

    http::Response response{.body = http::FileBody{std::move(file), std::move(lease)}};
    response.headers.set("content-type",
                         task.content_type.value_or(std::string(http::kBinaryContentType)));
    if (task.filename) {
        response.headers.set("content-disposition", "attachment; filename=" + *task.filename);
    }
    return response;
}

Reply task_websocket(const Call& call) {
    if (!http::is_websocket_upgrade(call.request)) {
        return http::rejection(http::Status::BadRequest, "Expected a WebSocket upgrade");
    }
    auto subscription = call.state.tasks.lock()->subscribe(call.task_id);
    if (!subscription) return tasks::task_not_found();
    return http::Response{
        .status = http::Status::SwitchingProtocols,
        .body = std::make_unique<StatusFeed>(call.state, call.task_id, std::move(subscription))};
}

}  // namespace talvine::engine::routes
