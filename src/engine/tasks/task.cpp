#include "engine/tasks/task.hpp"

#include <fmt/format.h>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "base/uuid.hpp"

namespace talvine::engine::tasks {
json::Record<Task> describe(json::Tag<Task>) {
    return json::record("Task",  //
                        json::required("task_id", &Task::task_id),
                        json::required("task_status", &Task::task_status),
                        json::required("task_stage", &Task::task_stage),
                        json::required("task_message", &Task::task_message),
                        json::required("task_progress", &Task::task_progress),
                        json::defaulted("pages_completed", &Task::pages_completed),
                        json::required("created_at", &Task::created_at),
                        json::required("updated_at", &Task::updated_at),
                        json::optional("error_message", &Task::error_message),
                        json::optional("error_code", &Task::error_code),
                        json::optional("result_file", &Task::result_file),
                        json::optional("content_type", &Task::content_type),
                        json::optional("filename", &Task::filename))
        .skipping_unknown_keys();
}

std::string record_text(const Task& task) {
    std::string out;
    // A record with its texts is seldom longer.
    constexpr std::size_t kUsualLength = 512;
    out.reserve(kUsualLength);
    out += R"({"task_id":)";
    json::append_string(out, task.task_id);
    out += R"(,"task_status":)";
    json::append_string(out, task.task_status);
    out += R"(,"task_stage":)";
    json::append_string(out, task.task_stage);
    out += R"(,"task_message":)";
    json::append_string(out, task.task_message);
    fmt::format_to(std::back_inserter(out), R"(,"task_progress":{},"pages_completed":{})",
                   task.task_progress, task.pages_completed);
    out += R"(,"created_at":)";
    json::append_real(out, task.created_at);
    out += R"(,"updated_at":)";
    json::append_real(out, task.updated_at);
    out += R"(,"error_message":)";
    json::append_string_or_null(out, task.error_message);
    out += R"(,"error_code":)";
    json::append_string_or_null(out, task.error_code);
    out += R"(,"result_file":)";
    if (task.result_file) {
        json::append_string(out, task.result_file->native());
    } else {
        out += "null";
    }
    out += R"(,"content_type":)";
    json::append_string_or_null(out, task.content_type);
    out += R"(,"filename":)";
    json::append_string_or_null(out, task.filename);
    out += '}';
    return out;
}

bool is_canonical_task_id(std::string_view text) {
    const auto uuid = Uuid::parse(text);
    return uuid && uuid->hyphenated() == text;
}

}  // namespace talvine::engine::tasks
