#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace talvine::engine::http {

/// Threads for work that blocks. A job never waits for another: when no thread is idle, one more is
/// started. Destruction waits for all jobs.
class BlockingPool {
public:
    BlockingPool() = default;
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;
    ~BlockingPool();

    /// `job` may be move-only. Throws, without having queued it, when no thread can be started.
    template <typename Job>
    void spawn(Job job) {
        enqueue(std::packaged_task<void()>(std::move(job)));
    }

private:
    void enqueue(std::packaged_task<void()> job);
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
    /// Jobs that are queued or running; never more than there are threads.
    std::size_t unfinished_ = 0;
    bool closing_ = false;
    std::vector<std::jthread> threads_;
};

}  // namespace talvine::engine::http
