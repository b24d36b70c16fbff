#include "engine/tasks/task.hpp"

#include "base/json/record.hpp"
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

bool is_canonical_task_id(std::string_view text) {
    const auto uuid = Uuid::parse(text);
    return uuid && uuid->hyphenated() == text;
}

}  // namespace talvine::engine::tasks
