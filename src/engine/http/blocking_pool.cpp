#include "engine/http/blocking_pool.hpp"

#include <algorithm>

namespace talvine::engine::http {

BlockingPool::BlockingPool(std::size_t max_threads, std::chrono::milliseconds idle_timeout)
    : max_threads_(std::max<std::size_t>(max_threads, 1)), idle_timeout_(idle_timeout) {}

BlockingPool::~BlockingPool() {
    Threads all;
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        all.splice(all.end(), threads_);
        all.splice(all.end(), ended_);
    }
    wake_.notify_all();
    all.clear();
}

std::size_t BlockingPool::thread_count() {
    const std::lock_guard lock(mutex_);
    return threads_.size();
}

void BlockingPool::enqueue(std::packaged_task<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        ended_.clear();  // Each has let go of the lock for good.
        if (unfinished_ >= threads_.size() && threads_.size() < max_threads_) {
            try {
                start_thread();
            } catch (const std::system_error&) {
                if (threads_.empty()) throw;  // Otherwise a running thread gets to it.
            }
        }
        jobs_.push_back(std::move(job));
        ++unfinished_;
    }
    // Woken after the lock is free, so that the thread does not wake only to wait for it: on a
    // busy processor that would cost two more switches for every job.
    wake_.notify_one();
}

void BlockingPool::start_thread() {
    threads_.emplace_back();
    const auto self = std::prev(threads_.end());
    try {
        // The thread cannot look at `self` before the caller lets go of the lock.
        *self = std::jthread([this, self] { work(self); });
    } catch (...) {
        threads_.erase(self);
        throw;
    }
}

void BlockingPool::work(Threads::iterator self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool woken =
            wake_.wait_for(lock, idle_timeout_, [this] { return closing_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            // Woken without a job means closing, when the destructor joins every thread itself.
            if (!woken) ended_.splice(ended_.end(), threads_, self);
            return;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = {};  // What the job owns may take locks as it goes.
        lock.lock();
        --unfinished_;
    }
}

}  // namespace talvine::engine::http
