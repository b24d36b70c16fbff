#include "engine/http/blocking_pool.hpp"

namespace talvine::engine::http {

BlockingPool::~BlockingPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    threads_.clear();
}

void BlockingPool::enqueue(std::packaged_task<void()> job) {
    const std::lock_guard lock(mutex_);
    if (unfinished_ == threads_.size()) threads_.emplace_back([this] { work(); });
    jobs_.push_back(std::move(job));
    ++unfinished_;
    wake_.notify_one();
}

void BlockingPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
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
