#pragma once

#include <atomic>
#include <memory>

#include "base/result.hpp"

namespace talvine {

/// A job's stop signal. Copies share one flag, which only ever goes from clear to set.
class CancelFlag {
public:
    void request_cancel() const { set_->store(true, std::memory_order_relaxed); }
    bool is_cancelled() const { return set_->load(std::memory_order_relaxed); }

private:
    // The flag carries no data, so relaxed ordering is enough: a job that sees it late only works
    // a little longer.
    std::shared_ptr<std::atomic<bool>> set_ = std::make_shared<std::atomic<bool>>(false);
};

/// Fails with `cancelled` once the flag is set.
[[nodiscard]] inline Result<> check_cancelled(const CancelFlag& flag) {
    if (flag.is_cancelled()) return fail("cancelled", "任务已取消");
    return {};
}

}  // namespace talvine
