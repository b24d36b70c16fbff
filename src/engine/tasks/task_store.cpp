/*
 * Stores tasks in one SQLite table, as JSON text under the task's id. `open` creates the table
 * before it hands out a store, so the other methods can rely on it being there.
 */
#include "engine/tasks/task_store.hpp"

#include "base/json/record.hpp"
#include "base/utf.hpp"

namespace talvine::engine::tasks {

Result<TaskStore> TaskStore::open(const std::filesystem::path& data_dir) {
    auto database = TRY(sqlite::Database::open(data_dir / "tasks.sqlite3"));
    // In WAL mode, synchronous=NORMAL may lose the latest commits on a power cut but does not
    // corrupt the database.
    TRY(database.execute_batch(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
        "CREATE TABLE IF NOT EXISTS tasks(id TEXT PRIMARY KEY, metadata TEXT NOT NULL);"));
    return TaskStore(std::move(database));
}

Result<std::vector<Task>> TaskStore::load() {
    const auto rows = TRY(database_.query_all<std::string>("SELECT metadata FROM tasks"));
    std::vector<Task> tasks;
    for (const std::string& row : rows) {
        auto task = json::read_text<Task>(row);
        if (!task) return fail("storage_failed", task.error().message);
        tasks.push_back(std::move(*task));
    }
    return tasks;
}

Result<> TaskStore::persist(const Task& task) {
    // JSON must be UTF-8, while a native path can hold other bytes, so the path is checked before
    // the record is serialized.
    if (task.result_file && !is_valid_utf8(task.result_file->native())) {
        return fail("storage_failed", "path contains invalid UTF-8 characters");
    }
    TRY(
        database_.execute("INSERT INTO tasks(id,metadata) VALUES(?1,?2) "
                          "ON CONFLICT(id) DO UPDATE SET metadata=excluded.metadata",
                          {task.task_id, record_text(task)}));
    return {};
}

Result<> TaskStore::remove(std::string_view task_id) {
    TRY(database_.execute("DELETE FROM tasks WHERE id=?1", {task_id}));
    return {};
}

}  // namespace talvine::engine::tasks
