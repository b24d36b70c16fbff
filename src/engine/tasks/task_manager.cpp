#include "engine/tasks/task_manager.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "base/json/value.hpp"
#include "base/overloaded.hpp"
#include "engine/api_error.hpp"
#include "platform/paths.hpp"

namespace talvine::engine::tasks {
namespace {

constexpr std::string_view kCancelledCode = "cancelled";
constexpr std::string_view kCancelledMessage = "任务已取消";
constexpr std::string_view kShutdownMessage = "服务关闭，任务已取消";

constexpr std::uint8_t kProgressAtStart = 5;
constexpr std::uint8_t kProgressAtEnd = 100;

/// The number of pages is unknown until the last one, so progress creeps up and then holds.
std::uint8_t progress_after(std::uint64_t pages) {
    constexpr std::uint64_t kBase = 7;
    constexpr std::uint64_t kPerPage = 3;
    constexpr std::uint64_t kMost = 90;
    return static_cast<std::uint8_t>(std::min(kBase + kPerPage * std::min(pages, kMost), kMost));
}

void set_status_and_stage(Task& task, std::string_view status, std::string_view message) {
    task.task_status = status;
    task.task_stage = status;
    task.task_message = message;
}

/// What an active task becomes when its change cannot be stored: it ends at once, so that it holds
/// neither a place in the queue nor a render permit while the disk is full. Nothing when the
/// change itself fails or cancels it.
std::optional<Task> ending_without_store(const Task& before, const Task& changed,
                                         const CoreError& error) {
    if (changed.task_status == TaskStatus::kFailed ||
        changed.task_status == TaskStatus::kCancelled) {
        return std::nullopt;
    }
    Task ended = before;
    set_status_and_stage(ended, TaskStatus::kFailed, error.message);
    ended.error_code = error.code;
    ended.error_message = error.message;
    ended.updated_at = changed.updated_at;
    return ended;
}

/// The file goes before the row, and is forgotten once it is gone.
Result<> remove_expired(TaskStore& store, const std::string& id,
                        std::optional<std::filesystem::path>& file) {
    if (file) {
        TRY(platform::remove_file(*file));
        file.reset();
    }
    return store.remove(id);
}

}  // namespace

tl::unexpected<CoreError> task_not_found() {
    return fail("task_not_found", "任务不存在");
}

tl::unexpected<CoreError> queue_full() {
    return fail("queue_full", "当前服务器队列已满，请稍后再试");
}

double unix_now() {
    const std::chrono::duration<double> elapsed =
        std::chrono::system_clock::now().time_since_epoch();
    return std::max(elapsed.count(), 0.0);
}

TaskManager::TaskManager(TaskStore store, std::filesystem::path results_dir,
                         double task_ttl_seconds, Clock now)
    : store_(std::move(store)),
      results_dir_(std::move(results_dir)),
      task_ttl_seconds_(task_ttl_seconds),
      now_(std::move(now)) {}

TaskManager::~TaskManager() {
    const bool answered_unstored = std::ranges::any_of(unstored_, [this](const std::string& id) {
        return tasks_.at(id).row == Row::kBeforeAnswer;
    });
    if (!answered_unstored) return;
    // What cannot be stored now a restart finds interrupted, as it would after a kill.
    try {
        (void)flush(Due::kAnswer);
    } catch (const std::exception& failure) {
        spdlog::error("任务状态无法保存：{}", failure.what());
    }
}

Result<TaskManager> TaskManager::open(const std::filesystem::path& data_dir,
                                      double task_ttl_seconds, Clock now) {
    const std::filesystem::path results_dir = data_dir / "results";
    TRY(platform::create_dirs(results_dir));
    TaskStore store = TRY(TaskStore::open(data_dir));
    TaskManager manager(std::move(store), results_dir, task_ttl_seconds, std::move(now));
    TRY(manager.recover_stored_tasks());
    manager.purge_expired();
    TRY(manager.remove_stray_results());
    return manager;
}

Result<> TaskManager::recover_stored_tasks() {
    std::vector<Task> stored = TRY(store_.load());
    for (Task& task : stored) {
        // A power cut can take a result's name after its task was stored as completed.
        const bool lost_result = task.task_status == TaskStatus::kCompleted &&
                                 (!task.result_file || !platform::is_file(*task.result_file));
        if (task.is_active() || lost_result) {
            task.task_status = TaskStatus::kFailed;
            task.task_stage = TaskStage::kInterrupted;
            task.error_code = "interrupted";
            task.error_message = "服务重启，任务已中断，请重新生成";
            task.updated_at = now_();
        }
        const std::string id = task.task_id;
        set_row(id, put(std::move(task)), Row::kWithNextWrite);
    }
    return flush(Due::kAnswer);
}

Result<> TaskManager::remove_stray_results() const {
    // Paths order and compare component by component.
    std::set<std::filesystem::path> named;
    for (const auto& [id, entry] : tasks_) {
        if (entry.task.result_file) named.insert(*entry.task.result_file);
    }
    const auto paths = TRY(platform::list_directory(results_dir_));
    for (const std::filesystem::path& path : paths) {
        if (platform::is_file(path) && !named.contains(path)) TRY(platform::remove_file(path));
    }
    return {};
}

TaskManager::TaskEntry& TaskManager::put(Task task) {
    if (const auto found = tasks_.find(task.task_id); found != tasks_.end()) erase(found);
    // Its row now holds the new task, and a file left over is swept at the next start.
    leftovers_.erase(task.task_id);
    std::string id = task.task_id;
    TaskEntry& entry = tasks_.try_emplace(std::move(id), TaskEntry{std::move(task)}).first->second;
    index_.add(entry.task);
    return entry;
}

void TaskManager::erase(std::unordered_map<std::string, TaskEntry>::iterator entry) {
    awaiting_submission_ -= entry->second.awaits_submission ? 1 : 0;
    unstored_.erase(entry->first);
    index_.remove(entry->second.task);
    tasks_.erase(entry);
}

void TaskManager::set_row(const std::string& id, TaskEntry& entry, Row row) {
    entry.row = row;
    if (row != Row::kBeforeAnswer) entry.before.reset();
    if (row == Row::kStored) {
        unstored_.erase(id);
    } else {
        unstored_.insert(id);
    }
}

const Task* TaskManager::find(const std::string& id) const {
    const auto found = tasks_.find(id);
    return found == tasks_.end() ? nullptr : &found->second.task;
}

Result<> TaskManager::change(const std::string& id, const std::function<void(Task&)>& edit,
                             Write write) {
    const auto found = tasks_.find(id);
    if (found == tasks_.end()) return task_not_found();
    TaskEntry& entry = found->second;
    // Progress comes often, and is changed in place; an ending keeps the record it replaces.
    if (write == Write::kAtTick && entry.task.is_active()) {
        if (entry.row == Row::kStored) set_row(id, entry, Row::kAtTick);
    } else if (entry.row != Row::kBeforeAnswer) {
        entry.before = entry.task;
        set_row(id, entry, Row::kBeforeAnswer);
    }
    entry.reply.reset();
    index_.remove(entry.task);
    edit(entry.task);
    entry.task.updated_at = now_();
    index_.add(entry.task);
    settle(entry);
    return {};
}

void TaskManager::settle(TaskEntry& entry) {
    if (!entry.task.is_pending()) entry.upload.reset();
    if (!entry.task.is_active() && !entry.upload_in_use.expired()) {
        uploads_after_end_.push_back(std::exchange(entry.upload_in_use, {}));
    }
    entry.changes.publish();
}

void TaskManager::replace(TaskEntry& entry, Task task) {
    entry.reply.reset();
    index_.remove(entry.task);
    entry.task = std::move(task);
    index_.add(entry.task);
}

Result<> TaskManager::flush(Due due, const Task* submitted) {
    const Row least = due == Due::kTick ? Row::kAtTick : Row::kWithNextWrite;
    std::vector<std::string> rows;
    if (due != Due::kRemovals) {
        for (const std::string& id : unstored_) {
            if (tasks_.at(id).row >= least) rows.push_back(id);
        }
    }
    Result<> outcome = write_rows(rows);
    if (const Result<> removed = remove_rows(due); !removed && outcome) outcome = removed;
    // On its own: a submission that cannot be stored is refused, and takes no ending with it.
    if (submitted != nullptr) return store_.persist(*submitted);
    return outcome;
}

Result<> TaskManager::write_rows(const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    const auto together = [&]() -> Result<> {
        auto transaction = TRY(store_.begin());
        for (const std::string& id : ids)
            TRY(store_.persist(tasks_.at(id).task));
        return transaction.commit();
    };
    if (together()) {
        for (const std::string& id : ids)
            set_row(id, tasks_.at(id), Row::kStored);
        return {};
    }
    // One record that the store refuses must not take the others with it.
    Result<> outcome;
    for (const std::string& id : ids) {
        TaskEntry& entry = tasks_.at(id);
        const Result<> stored = store_.persist(entry.task);
        if (stored) {
            set_row(id, entry, Row::kStored);
            continue;
        }
        if (outcome) outcome = stored;
        if (entry.row == Row::kBeforeAnswer) end_unstored(entry, stored.error());
        if (entry.row != Row::kAtTick) set_row(id, entry, Row::kWithNextWrite);
    }
    return outcome;
}

Result<> TaskManager::remove_rows(Due due) {
    Result<> outcome;
    bool new_refusal = false;
    for (auto item = leftovers_.begin(); item != leftovers_.end();) {
        auto& [id, leftover] = *item;
        if (leftover.refused && due != Due::kTick) {
            ++item;
            continue;
        }
        if (const Result<> removed = remove_expired(store_, id, leftover.file); !removed) {
            if (outcome) outcome = removed;
            new_refusal = new_refusal || !leftover.refused;
            leftover.refused = true;
            ++item;
        } else {
            item = leftovers_.erase(item);
        }
    }
    // Logged once a task: what is left is tried again quietly, once a tick.
    if (new_refusal) spdlog::error("过期任务暂时无法删除：{}", to_string(outcome.error()));
    return outcome;
}

void TaskManager::store_before_answering(const TaskEntry& entry) {
    if (entry.row == Row::kBeforeAnswer) (void)flush(Due::kAnswer);
}

void TaskManager::end_unstored(TaskEntry& entry, const CoreError& error) {
    const Task before = std::move(*entry.before);
    if (!before.is_active()) return;
    entry.cancel.request_cancel();
    spdlog::error("任务 {} 的状态无法保存，已结束：{}", entry.task.task_id, to_string(error));
    std::optional<Task> ended = ending_without_store(before, entry.task, error);
    if (!ended) return;
    // No task names the result of a completion that could not be stored.
    if (entry.task.result_file && !ended->result_file) {
        (void)platform::remove_file(*entry.task.result_file);
    }
    replace(entry, std::move(*ended));
    settle(entry);
}

Result<CancelFlag> TaskManager::submit(const std::string& id, std::uint64_t max_active,
                                       std::shared_ptr<void> upload) {
    purge_expired();
    TRY(check_room(max_active));
    Task task;
    task.task_id = id;
    task.task_status = TaskStatus::kPending;
    task.task_stage = TaskStage::kQueued;
    task.task_message = "任务排队中";
    task.created_at = task.updated_at = now_();
    // Stored before it is answered, after the changes that wait for an answer.
    TRY(flush(Due::kAnswer, &task));
    TaskEntry& entry = put(std::move(task));
    entry.upload_in_use = upload;
    entry.upload = std::move(upload);
    // A request that was still open when shutdown began must not hold up the exit.
    if (shutting_down_) TRY(cancel_for_shutdown(id));
    return entry.cancel;
}

Result<> TaskManager::check_room(std::uint64_t max_active) {
    if (free_places(max_active) == 0) return queue_full();
    return {};
}

std::uint64_t TaskManager::free_places(std::uint64_t max_active) {
    std::erase_if(uploads_after_end_, [](const auto& held) { return held.expired(); });
    const std::uint64_t taken =
        index_.pending_count() + index_.running_count() + uploads_after_end_.size();
    return taken >= max_active ? 0 : max_active - taken;
}

Result<> TaskManager::start_processing(const std::string& id) {
    return change(
        id, [](Task& task) { task.task_status = TaskStatus::kProcessing; }, Write::kAtTick);
}

Result<> TaskManager::begin_rendering(const std::string& id) {
    return change(
        id,
        [](Task& task) {
            if (task.task_status != TaskStatus::kProcessing) return;
            task.task_stage = TaskStage::kRendering;
            task.task_message = "正在生成手写图像";
            task.task_progress = kProgressAtStart;
        },
        Write::kAtTick);
}

Result<> TaskManager::update_progress(const std::string& id, const ProgressEvent& event) {
    return change(
        id,
        [&](Task& task) {
            if (task.task_status != TaskStatus::kProcessing) return;
            const auto on_rendering = [&](Rendering) { task.task_stage = TaskStage::kRendering; };
            const auto on_page = [&](PageDone done) {
                task.pages_completed = done.pages_completed;
                task.task_progress = progress_after(done.pages_completed);
                task.task_message = fmt::format("已生成 {} 页", done.pages_completed);
            };
            const auto on_exporting = [&](Exporting) {
                task.task_stage = TaskStage::kExporting;
                task.task_message = "正在导出";
            };
            std::visit(Overloaded{on_rendering, on_page, on_exporting}, event);
        },
        Write::kAtTick);
}

Result<> TaskManager::complete(const std::string& id, const std::filesystem::path& result_file,
                               ResultKind kind) {
    return change(id, [&](Task& task) {
        set_status_and_stage(task, TaskStatus::kCompleted, "生成完成");
        task.task_progress = kProgressAtEnd;
        task.result_file = result_file;
        task.content_type = format_of(kind).content_type;
        task.filename = format_of(kind).filename;
    });
}

Result<> TaskManager::fail(const std::string& id, const CoreError& error) {
    return change(id, [&](Task& task) {
        if (!task.is_active()) return;
        const auto ending =
            error.code == kCancelledCode ? TaskStatus::kCancelled : TaskStatus::kFailed;
        set_status_and_stage(task, ending, error.message);
        task.error_code = error.code;
        task.error_message = error.message;
    });
}

Result<> TaskManager::request_stop(const std::string& id, std::string_view pending_message,
                                   std::string_view running_message) {
    const auto found = tasks_.find(id);
    if (found == tasks_.end()) return task_not_found();
    const bool was_active = found->second.task.is_active();
    // First, so that the work stops even when the store cannot be written.
    found->second.cancel.request_cancel();
    const Result<> changed = change(id, [&](Task& task) {
        if (task.is_pending()) {
            set_status_and_stage(task, TaskStatus::kCancelled, pending_message);
        } else {
            set_status_and_stage(task, TaskStatus::kCancelling, running_message);
        }
        task.error_code = kCancelledCode;
    });
    // A change that the store cannot take still ends an active task in memory, which is all that
    // a stop asks for; the store catches up later.
    if (!changed && was_active) return {};
    return changed;
}

Result<> TaskManager::cancel(const std::string& id) {
    return request_stop(id, kCancelledMessage, "正在停止任务");
}

Result<> TaskManager::cancel_for_shutdown(const std::string& id) {
    return request_stop(id, kShutdownMessage, kShutdownMessage);
}

Result<> TaskManager::cancel_before_submission(const std::string& id, std::uint64_t max_waiting) {
    purge_expired();
    if (awaiting_submission_ >= max_waiting) return queue_full();
    TRY(submit(id, std::numeric_limits<std::uint64_t>::max()));
    TaskEntry& entry = tasks_.at(id);
    entry.awaits_submission = true;
    ++awaiting_submission_;
    return cancel(id);
}

bool TaskManager::meet_submission(const std::string& id) {
    const auto found = tasks_.find(id);
    if (found == tasks_.end()) return false;
    if (std::exchange(found->second.awaits_submission, false)) --awaiting_submission_;
    return true;
}

std::vector<std::string> TaskManager::active_task_ids() const {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : tasks_) {
        if (entry.task.is_active()) ids.push_back(id);
    }
    std::ranges::sort(ids);
    return ids;
}

void TaskManager::stop_all() {
    shutting_down_ = true;
    for (const std::string& id : active_task_ids()) {
        if (const auto cancelled = cancel_for_shutdown(id); !cancelled) {
            spdlog::error("取消任务失败：{}", to_string(cancelled.error()));
        }
    }
    (void)flush(Due::kAnswer);
}

bool TaskManager::is_tick_due(double now) const {
    // A clock set back starts a tick at once.
    return !(now >= last_tick_ && now < last_tick_ + kStoreTickSeconds);
}

std::vector<std::string> TaskManager::expired_at(double now) const {
    // Costs what it removes, plus the expired tasks that downloads hold back.
    std::vector<std::string> expired = index_.finished_before(now - task_ttl_seconds_);
    std::erase_if(expired, [this](const std::string& id) { return *tasks_.at(id).readers != 0; });
    return expired;
}

void TaskManager::purge_expired() {
    const double now = now_();
    // Every status poll purges, so what costs a write is done once a tick. Even when nothing else
    // is written: while the disk stays full, the status of a task is still answered.
    if (is_tick_due(now)) {
        last_tick_ = now;
        (void)flush(Due::kTick);
    }
    std::vector<std::string> expired = expired_at(now);
    if (expired.empty()) return;
    std::ranges::sort(expired);
    for (const std::string& id : expired) {
        const auto item = tasks_.find(id);
        const TaskEntry& entry = item->second;
        // Gone from memory at once: what the disk cannot delete yet is tried again at each tick,
        // and a restart finds it expired again.
        leftovers_.emplace(id, Leftover{entry.task.result_file});
        entry.changes.publish();
        erase(item);
    }
    (void)flush(Due::kRemovals);
}

std::optional<TaskStatusView> TaskManager::status(const std::string& id) {
    const auto found = tasks_.find(id);
    if (found == tasks_.end()) return std::nullopt;
    const TaskEntry& entry = found->second;
    store_before_answering(entry);
    std::shared_ptr<const TaskReply> reply = entry.reply;
    if (!reply) {
        reply = std::make_shared<const TaskReply>(reply_of(entry.task));
        // A finished task is asked once or twice, and stays long: it keeps no copy.
        if (entry.task.is_active()) entry.reply = reply;
    }
    return TaskStatusView{.reply = std::move(reply),
                          .pending_count = index_.pending_count(),
                          .running_count = index_.running_count(),
                          .queue_ahead_count = index_.queue_ahead_of(entry.task)};
}

std::optional<TaskManager::Poll> TaskManager::poll_at_once(const std::string& id) {
    // What `purge_expired` and `status` would write or delete first: the work of a tick, expired
    // tasks, and the ending of the task itself that has yet to be stored.
    const double now = now_();
    if (is_tick_due(now) || !expired_at(now).empty()) return std::nullopt;
    const auto found = tasks_.find(id);
    if (found != tasks_.end() && found->second.row == Row::kBeforeAnswer) return std::nullopt;
    return Poll{status(id)};
}

std::optional<std::string> TaskManager::status_json(const std::string& id) {
    const auto view = status(id);
    return view ? std::optional(tasks::status_json(*view)) : std::nullopt;
}

TaskReply reply_of(const Task& task) {
    // Member by member rather than as objects, which would cost a tree for each change.
    TaskReply reply{.task = task};
    json::MemberWriter(reply.before_counts)
        .real("created_at", task.created_at)
        .string_or_null("error_code", task.error_code)
        .string_or_null("error_message", task.error_message)
        .integer("pages_completed", task.pages_completed);
    json::MemberWriter(reply.after_counts)
        .string("status", "success")
        .string("task_id", task.task_id)
        .string("task_message", task.task_message)
        .integer("task_progress", task.task_progress)
        .string("task_stage", task.task_stage)
        .string("task_status", task.task_status)
        .real("updated_at", task.updated_at);
    return reply;
}

std::string status_json(const TaskStatusView& view) {
    // The members in the order of their keys, the counts among them.
    return fmt::format(
        R"({{"active_task_count":{},{},"processing_count":{},"queue_ahead_count":{},)"
        R"("queue_pending_count":{},{}}})",
        view.pending_count + view.running_count, view.reply->before_counts, view.running_count,
        view.queue_ahead_count, view.pending_count, view.reply->after_counts);
}

Result<LeasedResult> TaskManager::result(const std::string& id) {
    purge_expired();
    const auto found = tasks_.find(id);
    if (found == tasks_.end()) return task_not_found();
    store_before_answering(found->second);
    const Task* task = &found->second.task;
    if (task->is_active()) return talvine::fail("task_running", "任务仍在运行");
    if (task->task_status == TaskStatus::kFailed) {
        return talvine::fail("task_failed", task->error_message.value_or(""));
    }
    if (task->task_status == TaskStatus::kCancelled) {
        return talvine::fail(kCancelledCode, std::string(kCancelledMessage));
    }
    return LeasedResult{*task, std::make_unique<ResultLease>(found->second.readers)};
}

std::shared_ptr<Subscription> TaskManager::subscribe(const std::string& id) {
    const auto found = tasks_.find(id);
    return found == tasks_.end() ? nullptr : found->second.changes.subscribe();
}

}  // namespace talvine::engine::tasks
