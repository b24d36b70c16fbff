#include "base/gate.hpp"

#include <algorithm>
#include <utility>

namespace talvine {

Gate::Ticket::Ticket(Ticket&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), place_(other.place_) {}

void Gate::Ticket::wait() {
    std::unique_lock lock(gate_->mutex_);
    gate_->admitted_.wait(lock, [this] { return *place_; });
}

bool Gate::Ticket::wait_for(std::chrono::milliseconds timeout) {
    std::unique_lock lock(gate_->mutex_);
    return gate_->admitted_.wait_for(lock, timeout, [this] { return *place_; });
}

void Gate::Ticket::release() {
    if (gate_ == nullptr) return;
    Gate& gate = *std::exchange(gate_, nullptr);
    const std::lock_guard lock(gate.mutex_);
    const bool frees_a_permit = *place_;
    gate.line_.erase(place_);
    if (!frees_a_permit) return;
    if (const auto next = std::ranges::find(gate.line_, false); next != gate.line_.end()) {
        *next = true;
        gate.admitted_.notify_all();
    }
}

Gate::Ticket Gate::append_locked() {
    return {*this, line_.insert(line_.end(), line_.size() < permits_)};
}

Gate::Ticket Gate::line_up() {
    const std::lock_guard lock(mutex_);
    return append_locked();
}

std::optional<Gate::Ticket> Gate::try_enter() {
    const std::lock_guard lock(mutex_);
    if (line_.size() >= permits_) return std::nullopt;
    return append_locked();
}

}  // namespace talvine
