#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/cancel.hpp"
#include "engine/tasks/change_channel.hpp"
#include "engine/tasks/result_kind.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_index.hpp"
#include "engine/tasks/task_store.hpp"

namespace talvine::engine::tasks {

struct Rendering {};
struct PageDone {
    std::uint64_t pages_completed = 0;
};
struct Exporting {};
using ProgressEvent = std::variant<Rendering, PageDone, Exporting>;

/// Keeps a task and its result file from expiring. It can be released without the manager's lock.
class ResultLease {
public:
    using Count = std::shared_ptr<std::atomic<std::uint64_t>>;

    explicit ResultLease(Count readers) : readers_(std::move(readers)) { ++*readers_; }
    ResultLease(const ResultLease&) = delete;
    ResultLease& operator=(const ResultLease&) = delete;
    ~ResultLease() { --*readers_; }

private:
    Count readers_;
};

struct LeasedResult {
    Task task;
    std::unique_ptr<ResultLease> lease;
};

/// What a status reply tells of a task, taken under the manager's lock and written out after it.
struct TaskStatusView {
    Task task;
    std::uint64_t pending_count = 0;
    /// Processing and cancelling.
    std::uint64_t running_count = 0;
    std::uint64_t queue_ahead_count = 0;
};

/// The status reply.
std::string status_json(const TaskStatusView& view);

/// The error for an id that no task has.
tl::unexpected<CoreError> task_not_found();

/// The seconds since 1970, or 0 before.
double unix_now();

/// Owns the life of every task, in memory and mirrored in the store. A change that the store
/// cannot take (a full disk) still ends an active task in memory, so that nothing waits on the
/// store; the store catches up with the next write, and a restart finds such a task failed either
/// way. Not thread-safe by itself.
class TaskManager {
public:
    using Clock = std::function<double()>;

    /// Loads the stored tasks, fails those that a restart cut off, and deletes the result files
    /// that none of them names.
    static Result<TaskManager> open(const std::filesystem::path& data_dir, double task_ttl_seconds,
                                    Clock now = unix_now);

    const std::filesystem::path& results_dir() const { return results_dir_; }
    /// Null when no task has the id. Valid until the next change.
    const Task* find(const std::string& id) const;

    /// Stores a pending task, or fails with `queue_full`. After `stop_all` it is cancelled at once.
    /// The manager holds `upload` for the task's run until the task starts, and drops it when the
    /// task ends first; the task keeps its place among the active ones until the upload is gone.
    Result<CancelFlag> submit(const std::string& id, std::uint64_t max_active,
                              std::shared_ptr<void> upload = {});
    Result<> start_processing(const std::string& id);
    /// These two only change a task that is processing.
    Result<> begin_rendering(const std::string& id);
    Result<> update_progress(const std::string& id, const ProgressEvent& event);
    Result<> complete(const std::string& id, const std::filesystem::path& result_file,
                      ResultKind kind);
    /// Ends an active task: as cancelled for the code `cancelled`, otherwise as failed.
    Result<> fail(const std::string& id, const CoreError& error);

    /// For an active task: sets its cancel flag. A pending task ends here, a running one is left
    /// cancelling until its run notices. A stop that the store cannot take still succeeds, as the
    /// task then ends in memory.
    Result<> cancel(const std::string& id);
    Result<> cancel_for_shutdown(const std::string& id);
    std::vector<std::string> active_task_ids() const;
    /// Cancels every active task, and every task still to come, for shutdown.
    void stop_all();

    /// Removes the terminal tasks whose time is up and that nobody is downloading, with their
    /// files. Also stores what the store could not take before. A full disk does not stop it:
    /// such a task is gone from memory at once, and from the disk as soon as the disk lets it.
    void purge_expired();

    /// What the status reply needs: the task, the queue's counts and the task's place in it.
    std::optional<TaskStatusView> status(const std::string& id) const;
    std::optional<std::string> status_json(const std::string& id) const;
    /// The record of a completed task; for any other, the error that explains why it has no result.
    Result<LeasedResult> result(const std::string& id);
    /// Null when no task has the id.
    std::shared_ptr<Subscription> subscribe(const std::string& id);

private:
    struct TaskEntry {
        Task task;
        CancelFlag cancel{};
        ChangeChannel changes{};
        ResultLease::Count readers = std::make_shared<std::atomic<std::uint64_t>>(0);
        /// Held only while the task is pending: a cancelled task that waits for a thread holds
        /// no memory.
        std::shared_ptr<void> upload{};
        /// Until the task ends, to learn whether its run still holds the upload.
        std::weak_ptr<void> upload_in_use{};
    };

    TaskManager(TaskStore store, std::filesystem::path results_dir, double task_ttl_seconds,
                Clock now);

    /// Every record that enters or leaves `tasks_` passes through these two.
    TaskEntry& put(Task task);
    void erase(std::map<std::string, TaskEntry>::iterator entry);
    Result<> recover_stored_tasks();
    Result<> remove_stray_results() const;
    /// Even an `edit` that changes nothing moves `updated_at` and wakes the subscribers. When the
    /// change cannot be stored, an active task ends as the edit left it if that is an ending, and
    /// otherwise fails with the store's error; the error is still returned.
    Result<> change(const std::string& id, const std::function<void(Task&)>& edit);
    void replace(TaskEntry& entry, Task task);
    /// Writes `task`, after whatever memory holds that the store lacks.
    Result<> store(const Task& task);
    Result<> catch_up();
    /// Deletes what expired tasks left on disk; the first error, once every one was tried.
    Result<> remove_from_disk();
    Result<> request_stop(const std::string& id, std::string_view pending_message,
                          std::string_view running_message);

    TaskStore store_;
    std::filesystem::path results_dir_;
    double task_ttl_seconds_;
    Clock now_;
    std::map<std::string, TaskEntry> tasks_;
    /// Of the records in `tasks_`.
    TaskIndex index_;
    /// The tasks whose record in memory the store lacks, all of them terminal.
    std::set<std::string> unsaved_;
    /// Expired tasks, gone from memory, whose row, and perhaps result file, are still on disk.
    std::map<std::string, std::optional<std::filesystem::path>> unremoved_;
    /// The uploads that runs still hold for tasks that have ended.
    std::vector<std::weak_ptr<void>> uploads_after_end_;
    bool shutting_down_ = false;
};

}  // namespace talvine::engine::tasks
