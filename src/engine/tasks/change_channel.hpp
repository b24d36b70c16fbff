#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/guarded.hpp"

namespace talvine::engine::tasks {

/// Learns of one task's changes for as long as it exists.
class Subscription {
public:
    /// `notify` runs on the thread that made the change, under the task manager's lock, so it may
    /// only pass the news on. It hears of the changes after this call.
    void listen(std::function<void()> notify) { *notify_.lock() = std::move(notify); }

private:
    friend class ChangeChannel;

    Guarded<std::function<void()>> notify_;
};

/// Wakes the subscribers of a task. It carries no value: a subscriber reads the task anew, so what
/// it sends and what it decides on are one reading. Used under the task manager's lock.
class ChangeChannel {
public:
    std::shared_ptr<Subscription> subscribe();
    void publish() const;

private:
    std::vector<std::weak_ptr<Subscription>> subscribers_;
};

}  // namespace talvine::engine::tasks
