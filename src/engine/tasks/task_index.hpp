#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/task.hpp"

namespace talvine::engine::tasks {

/// The counts and orders that the status reply and the purge ask of all tasks, kept up to date as
/// tasks come, change and go, so that neither has to walk every task. Each record that is added is
/// removed again, unchanged and where it was added, before it is replaced or goes: the index holds
/// views of the ids of the records, which cost no copy on every change and poll.
class TaskIndex {
public:
    TaskIndex();
    TaskIndex(TaskIndex&&) noexcept;
    TaskIndex& operator=(TaskIndex&&) noexcept;
    ~TaskIndex();

    void add(const Task& task);
    void remove(const Task& task);

    std::uint64_t pending_count() const { return pending_; }
    /// Processing and cancelling.
    std::uint64_t running_count() const { return running_; }
    /// The pending tasks created before `task`, or at the same time with a smaller id; 0 unless
    /// `task` itself is pending. A time that is not a number is neither earlier nor equal.
    std::uint64_t queue_ahead_of(const Task& task) const;
    /// The terminal tasks whose last change is strictly earlier than `cutoff`, earliest first.
    std::vector<std::string> finished_before(double cutoff) const;

private:
    struct Trees;

    std::uint64_t pending_ = 0;
    std::uint64_t running_ = 0;
    std::unique_ptr<Trees> trees_;
};

}  // namespace talvine::engine::tasks
