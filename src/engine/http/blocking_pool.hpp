#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <thread>

namespace talvine::engine::http {

/// Threads for work that blocks, at most a given number: further jobs wait their turn, in the order
/// in which they came. A thread that has had nothing to do for a while ends. Destruction waits for
/// all jobs.
class BlockingPool {
public:
    static constexpr std::chrono::seconds kIdleTimeout{10};

    explicit BlockingPool(std::size_t max_threads,
                          std::chrono::milliseconds idle_timeout = kIdleTimeout);
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;
    ~BlockingPool();

    /// `job` may be move-only. Throws, without having queued it, when the pool has no thread and
    /// none can be started.
    template <typename Job>
    void spawn(Job job) {
        enqueue(std::packaged_task<void()>(std::move(job)));
    }

    /// Threads that have started and not yet ended.
    std::size_t thread_count();

private:
    using Threads = std::list<std::jthread>;

    void enqueue(std::packaged_task<void()> job);
    void start_thread();
    void work(Threads::iterator self);

    const std::size_t max_threads_;
    const std::chrono::milliseconds idle_timeout_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
    /// Jobs that are queued or running.
    std::size_t unfinished_ = 0;
    bool closing_ = false;
    Threads threads_;
    /// Threads that have ended for want of work, to be joined by the next caller.
    Threads ended_;
};

}  // namespace talvine::engine::http
