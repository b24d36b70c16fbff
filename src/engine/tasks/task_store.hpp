#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/sqlite.hpp"
#include "engine/tasks/task.hpp"

namespace talvine::engine::tasks {

/// The task database: one row a task, holding its record as JSON. Failures are `storage_failed`.
class TaskStore {
public:
    static Result<TaskStore> open(const std::filesystem::path& data_dir);

    /// One unreadable row fails the whole load.
    Result<std::vector<Task>> load();
    Result<> persist(const Task& task);
    Result<> remove(std::string_view task_id);
    /// For several writes at the cost of one.
    Result<sqlite::Transaction> begin() { return database_.begin_immediate(); }

private:
    explicit TaskStore(sqlite::Database database) : database_(std::move(database)) {}

    sqlite::Database database_;
};

}  // namespace talvine::engine::tasks
