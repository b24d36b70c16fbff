#include "engine/tasks/task_index.hpp"

#include <cmath>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

namespace talvine::engine::tasks {
namespace {

/// A time and a task id, ordered as the queue is: by time, then by the bytes of the id. Times that
/// are not numbers never enter a key, so the order is strict. The id is the record's own.
using TimeKey = std::pair<double, std::string_view>;

/// -0 and 0 are the same time.
TimeKey key_of(double time, std::string_view id) {
    return {time == 0 ? 0.0 : time, id};
}

/// A tree that also knows how many keys lie before any key.
using RankedKeys =
    __gnu_pbds::tree<TimeKey, __gnu_pbds::null_type, std::less<TimeKey>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>;

}  // namespace

struct TaskIndex::Trees {
    /// Pending tasks by creation.
    RankedKeys queue;
    /// Terminal tasks by their last change.
    std::set<TimeKey> finished;
};

TaskIndex::TaskIndex() : trees_(std::make_unique<Trees>()) {}
TaskIndex::TaskIndex(TaskIndex&&) noexcept = default;
TaskIndex& TaskIndex::operator=(TaskIndex&&) noexcept = default;
TaskIndex::~TaskIndex() = default;

void TaskIndex::add(const Task& task) {
    if (task.is_pending()) {
        ++pending_;
        if (!std::isnan(task.created_at))
            trees_->queue.insert(key_of(task.created_at, task.task_id));
    } else if (task.is_running()) {
        ++running_;
    } else if (!std::isnan(task.updated_at)) {
        trees_->finished.insert(key_of(task.updated_at, task.task_id));
    }
}

void TaskIndex::remove(const Task& task) {
    if (task.is_pending()) {
        --pending_;
        if (!std::isnan(task.created_at))
            trees_->queue.erase(key_of(task.created_at, task.task_id));
    } else if (task.is_running()) {
        --running_;
    } else if (!std::isnan(task.updated_at)) {
        trees_->finished.erase(key_of(task.updated_at, task.task_id));
    }
}

std::uint64_t TaskIndex::queue_ahead_of(const Task& task) const {
    if (!task.is_pending() || std::isnan(task.created_at)) return 0;
    return trees_->queue.order_of_key(key_of(task.created_at, task.task_id));
}

std::vector<std::string> TaskIndex::finished_before(double cutoff) const {
    std::vector<std::string> ids;
    for (const auto& [time, id] : trees_->finished) {
        if (!(time < cutoff)) break;
        ids.emplace_back(id);
    }
    return ids;
}

}  // namespace talvine::engine::tasks
