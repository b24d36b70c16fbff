#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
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

/// The members of a task's status reply that change only with the task, written once a change
/// however often the task is polled.
struct TaskReply {
    Task task;
    /// From `created_at` to `pages_completed`, and from `status` to the end.
    std::string before_counts;
    std::string after_counts;
};

/// What a status reply tells of a task, taken under the manager's lock and written out after it.
struct TaskStatusView {
    std::shared_ptr<const TaskReply> reply;
    std::uint64_t pending_count = 0;
    /// Processing and cancelling.
    std::uint64_t running_count = 0;
    std::uint64_t queue_ahead_count = 0;

    const Task& task() const { return reply->task; }
};

TaskReply reply_of(const Task& task);
/// The status reply.
std::string status_json(const TaskStatusView& view);

/// The error for an id that no task has.
tl::unexpected<CoreError> task_not_found();
/// The error for a task that finds no room.
tl::unexpected<CoreError> queue_full();

/// The seconds since 1970, or 0 before.
double unix_now();

/// Owns the life of every task, in memory and mirrored in the store. A change that the store
/// cannot take (a full disk) still ends an active task in memory, so that nothing waits on the
/// store; the store catches up with the next write, and a restart finds such a task failed either
/// way. Not thread-safe by itself.
///
/// A new task and every ending are stored before they are answered: a submission at once, and an
/// ending when its task's status or result is asked for, with the next submission, or at the
/// tick, whichever comes first, so that endings share the transaction of a submission. The
/// progress of a running task waits for the tick: a restart fails it whatever its progress, so
/// its changes are then written together, and a task that ends first has only its ending
/// written.
class TaskManager {
public:
    using Clock = std::function<double()>;

    /// How long progress may wait for the store, and how often a purge retries what a full disk
    /// refused, in seconds of the manager's clock.
    static constexpr double kStoreTickSeconds = 1;

    /// Loads the stored tasks, fails those that a restart cut off, and deletes the result files
    /// that none of them names.
    static Result<TaskManager> open(const std::filesystem::path& data_dir, double task_ttl_seconds,
                                    Clock now = unix_now);
    TaskManager(TaskManager&&) = default;
    /// Replacing a manager would drop what it has not stored yet.
    TaskManager& operator=(TaskManager&&) = delete;
    /// Stores what waits for an answer, as far as the store takes it; never throws.
    ~TaskManager();

    const std::filesystem::path& results_dir() const { return results_dir_; }
    /// Null when no task has the id. Valid until the next change.
    const Task* find(const std::string& id) const;

    /// Stores a pending task, or fails with `queue_full`. After `stop_all` it is cancelled at once.
    /// The manager holds `upload` for the task's run until the task starts, and drops it when the
    /// task ends first; the task keeps its place among the active ones until the upload is gone.
    Result<CancelFlag> submit(const std::string& id, std::uint64_t max_active,
                              std::shared_ptr<void> upload = {});
    /// Fails with `queue_full` when a submission would be refused for want of room.
    Result<> check_room(std::uint64_t max_active);
    /// How many submissions would find room, one after another.
    std::uint64_t free_places(std::uint64_t max_active);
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
    /// Cancels an id that no task has yet, whose submission a cancellation overtook: the cancelled
    /// task waits for it. At most `max_waiting` wait at once, as at most so many tasks are
    /// active; beyond that the cancellation is refused with `queue_full`.
    Result<> cancel_before_submission(const std::string& id, std::uint64_t max_waiting);
    /// Whether a task has the id. The submission that a cancelled task waited for has then come.
    bool meet_submission(const std::string& id);
    std::vector<std::string> active_task_ids() const;
    /// Cancels every active task, and every task still to come, for shutdown.
    void stop_all();

    /// Removes the terminal tasks whose time is up and that nobody is downloading, with their
    /// files. A full disk does not stop it: such a task is gone from memory at once, and from the
    /// disk as soon as the disk lets it. Once a tick it also stores the progress held back, and
    /// what the store could not take before, and retries the deletions that failed; between
    /// ticks it costs next to nothing unless a task expires.
    void purge_expired();

    /// What the status reply needs: the task, the queue's counts and the task's place in it.
    std::optional<TaskStatusView> status(const std::string& id);
    /// What a poll of a task's status finds: the status, or nothing for an id that no task has.
    struct Poll {
        std::optional<TaskStatusView> status;
    };
    /// `purge_expired` and then `status`, when neither has anything to write or delete, so that
    /// the poll cannot wait for the disk; otherwise nothing, and nothing is done.
    std::optional<Poll> poll_at_once(const std::string& id);
    std::optional<std::string> status_json(const std::string& id);
    /// The record of a completed task; for any other, the error that explains why it has no result.
    Result<LeasedResult> result(const std::string& id);
    /// Null when no task has the id.
    std::shared_ptr<Subscription> subscribe(const std::string& id);

private:
    /// How the store stands to a task's record in memory, from what it lacks least urgently to
    /// most.
    enum class Row : std::uint8_t {
        kStored,
        /// Progress of an active task, stored at the tick: a restart fails the task whatever its
        /// progress.
        kAtTick,
        /// Stored with the next write: what the store refused before, and what it has yet to take
        /// at open.
        kWithNextWrite,
        /// An ending, stored before it is answered.
        kBeforeAnswer,
    };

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
        /// Of an active task, made by the first poll after a change.
        mutable std::shared_ptr<const TaskReply> reply{};
        /// Cancelled before its submission came.
        bool awaits_submission = false;
        Row row = Row::kStored;
        /// Of an ending that waits to be stored: the record that it replaced.
        std::optional<Task> before{};
    };

    /// A row of an expired task, gone from memory, that is still on disk with perhaps its file.
    struct Leftover {
        std::optional<std::filesystem::path> file;
        /// Whether its removal failed before: it is then retried at the tick, quietly.
        bool refused = false;
    };

    /// What `flush` writes, each including those before it.
    enum class Due : std::uint8_t {
        /// The removals of tasks that have just expired.
        kRemovals,
        /// What a reply is about to tell, and what the store refused before.
        kAnswer,
        /// Everything: progress, and the removals that the store refused.
        kTick,
    };

    enum class Write : std::uint8_t {
        /// Stored before the change is answered.
        kNow,
        /// Of a task that stays active: stored at the tick.
        kAtTick,
    };

    TaskManager(TaskStore store, std::filesystem::path results_dir, double task_ttl_seconds,
                Clock now);

    /// Every record that enters or leaves `tasks_` passes through these two.
    TaskEntry& put(Task task);
    void erase(std::unordered_map<std::string, TaskEntry>::iterator entry);
    /// Keeps `unstored_` in step with the entry's row.
    void set_row(const std::string& id, TaskEntry& entry, Row row);
    Result<> recover_stored_tasks();
    Result<> remove_stray_results() const;
    /// Even an `edit` that changes nothing moves `updated_at` and wakes the subscribers. An edit
    /// of an active task at the tick leaves it active.
    Result<> change(const std::string& id, const std::function<void(Task&)>& edit,
                    Write write = Write::kNow);
    void replace(TaskEntry& entry, Task task);
    /// After a change of the record: lets go of the upload of a task that has left the queue, and
    /// wakes the subscribers.
    void settle(TaskEntry& entry);
    /// The one writer of the store. Writes the records that are due, in one transaction when the
    /// store takes them all and else each alone, then removes the rows of expired tasks that are
    /// due, and then stores `submitted` on its own. The result is the error of `submitted`, or
    /// without it the first that the store gave. A record that the store refuses stays in memory
    /// for a later write, but an active task that its ending did not fail or cancel fails with the
    /// store's error, so that nothing waits on a full disk.
    Result<> flush(Due due, const Task* submitted = nullptr);
    /// Stores the records of `ids`, each alone once the store has refused them together; the
    /// first error.
    Result<> write_rows(const std::vector<std::string>& ids);
    Result<> remove_rows(Due due);
    void end_unstored(TaskEntry& entry, const CoreError& error);
    /// What a reply tells of a task is stored before it is told.
    void store_before_answering(const TaskEntry& entry);
    Result<> request_stop(const std::string& id, std::string_view pending_message,
                          std::string_view running_message);
    /// Whether the purge at `now` does the work of a tick.
    bool is_tick_due(double now) const;
    /// The tasks that the purge at `now` removes, in no particular order.
    std::vector<std::string> expired_at(double now) const;

    TaskStore store_;
    std::filesystem::path results_dir_;
    double task_ttl_seconds_;
    Clock now_;
    /// Looked up on every poll; the few walks that need the order of the ids sort them.
    std::unordered_map<std::string, TaskEntry> tasks_;
    /// Of the records in `tasks_`.
    TaskIndex index_;
    /// The tasks whose row is not `kStored`.
    std::set<std::string> unstored_;
    /// When the purge last did the work of a tick; never, at first.
    double last_tick_ = -std::numeric_limits<double>::infinity();
    std::map<std::string, Leftover> leftovers_;
    /// The uploads that runs still hold for tasks that have ended.
    std::vector<std::weak_ptr<void>> uploads_after_end_;
    /// The tasks that await their submission.
    std::uint64_t awaiting_submission_ = 0;
    bool shutting_down_ = false;
};

}  // namespace talvine::engine::tasks
