/*
 * Defines the stored form of a task twice, as a description of its members and as a direct writer,
 * and decides which ids a client may choose. The two forms must agree in names, order and
 * treatment of absent values, so a member added to one has to be added to the other.
 */
#include "engine/tasks/task.hpp"

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "base/uuid.hpp"

namespace talvine::engine::tasks {
json::Record<Task> describe(json::Tag<Task>) {
    // Unknown keys are skipped, so a record with additional members still loads.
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
    // Only a hint that saves reallocations: a longer record simply grows the string.
    out.reserve(kUsualLength);
    out += '{';
    // Absent texts are written as null and their keys are kept.
    json::MemberWriter(out)
        .string("task_id", task.task_id)
        .string("task_status", task.task_status)
        .string("task_stage", task.task_stage)
        .string("task_message", task.task_message)
        .integer("task_progress", task.task_progress)
        .integer("pages_completed", task.pages_completed)
        .real("created_at", task.created_at)
        .real("updated_at", task.updated_at)
        .string_or_null("error_message", task.error_message)
        .string_or_null("error_code", task.error_code)
        .string_or_null("result_file",
                        task.result_file ? std::optional(task.result_file->native()) : std::nullopt)
        .string_or_null("content_type", task.content_type)
        .string_or_null("filename", task.filename);
    out += '}';
    return out;
}

bool is_canonical_task_id(std::string_view text) {
    const auto uuid = Uuid::parse(text);
    // Parsing alone is not enough: writing the id back and comparing leaves one spelling for each
    // UUID, so the same id in upper case or without hyphens is refused and cannot name a second
    // task.
    return uuid && uuid->hyphenated() == text;
}

}  // namespace talvine::engine::tasks
