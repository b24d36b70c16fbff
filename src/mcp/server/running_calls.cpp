/*
 * Takes tool calls from arrival to answer on a small pool of threads. `calls_` owns each call,
 * while `queue_` and `waiting_` only point to it; `start` queues it, a worker in `work` runs it
 * without the mutex, and it is then either finished or set aside in `waiting_`. A freed gate moves
 * an admitted call back to the front of the queue. The mutex guards the containers, the counters
 * and each call's `state`, and a call leaves `queue_` or `waiting_` before it is destroyed.
 */
#include "mcp/server/running_calls.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <vector>

#include "mcp/error.hpp"

namespace talvine::mcp {
namespace {

std::optional<Gate::Ticket> line_up(McpServer& server, ToolGate gate) {
    if (gate == ToolGate::None) return std::nullopt;
    return (gate == ToolGate::Text ? server.text_gate : server.render_gate).line_up();
}

/// A handler that throws fails its own call, not the server.
Result<ToolResult> run_guarded(const Tool& tool, ToolCall& call, const json::Value& arguments) {
    try {
        return tool.run(call, arguments);
    } catch (const ToolCall::NotYourTurn&) {
        // Not a failure: `run` needs this to put the call aside, and the catch-all below would
        // turn it into an error answer.
        throw;
    } catch (const std::exception& error) {
        return refuse(fmt::format("task panicked with message \"{}\"", error.what()));
    } catch (...) {
        return refuse("task panicked");
    }
}

}  // namespace

RunningCalls::Call::Call(McpServer& server, Order given, std::uint64_t arrival,
                         std::function<void()> freed)
    : order(std::move(given)),
      number(arrival),
      call(server, line_up(server, order.tool.gate), order.progress, std::move(freed)) {}

void RunningCalls::Call::answer(ToolResult result) {
    // The exchange lets either the worker or `cancel` win; the loser's result is dropped.
    if (!answered.exchange(true)) order.answer(std::move(result));
}

RunningCalls::~RunningCalls() {
    std::unique_lock lock(mutex_);
    // A waiting call may have no worker, and a worker may outlive the last call, so both must be
    // gone.
    idle_.wait(lock, [this] { return calls_.empty() && workers_ == 0; });
    lock.unlock();
    threads_.clear();
}

void RunningCalls::start(Order order) {
    const std::scoped_lock lock(mutex_);
    Call& call =
        calls_.emplace_back(server_, std::move(order), arrivals_++, [this] { gate_freed(); });
    queue_.push_back(&call);
    add_workers();
}

void RunningCalls::cancel(const json::Value& id) {
    std::vector<std::function<void(ToolResult)>> answers;
    {
        const std::scoped_lock lock(mutex_);
        bool dropped = false;
        for (auto it = calls_.begin(); it != calls_.end();) {
            Call& call = *it;
            if (call.order.id != id || !call.call.cancel()) {
                ++it;
                continue;
            }
            if (!call.answered.exchange(true)) answers.push_back(std::move(call.order.answer));
            if (call.state == State::Running) {
                ++it;
                continue;
            }
            // A call that has not reached its body yet never will.
            if (call.state == State::Waiting) {
                waiting_[call.gate].erase(call.number);
            } else {
                std::erase(queue_, &call);
            }
            it = calls_.erase(it);
            dropped = true;
        }
        if (dropped) {
            queue_admitted();
            idle_.notify_all();
        }
    }
    // Sent after the mutex is released, so a slow client does not hold up the workers.
    for (const auto& answer : answers)
        answer(error_result(ToolCall::cancelled().value()));
}

void RunningCalls::work() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        Call& call = *queue_.front();
        queue_.pop_front();
        call.state = State::Running;
        ++busy_workers_;
        lock.unlock();
        const Gate* gate = run(call);
        lock.lock();
        --busy_workers_;
        if (gate != nullptr) {
            set_waiting(call, *gate);
        } else {
            finish(call);
        }
    }
    // Counted down under the same lock that saw the queue empty, so `start` cannot rely on a
    // worker that is leaving.
    --workers_;
    idle_.notify_all();
}

const Gate* RunningCalls::run(Call& call) {
    Result<ToolResult> result;
    try {
        // A call put aside starts its body again from the top once admitted, so the arguments must
        // stay intact.
        result = run_guarded(call.order.tool, call.call, call.order.arguments);
    } catch (const ToolCall::NotYourTurn& turn) {
        return turn.gate;
    }
    call.call.leave_line();
    call.answer(result ? *std::move(result) : error_result(result.error()));
    return nullptr;
}

void RunningCalls::gate_freed() {
    const std::scoped_lock lock(mutex_);
    queue_admitted();
}

void RunningCalls::set_waiting(Call& call, const Gate& gate) {
    call.gate = &gate;
    if (call.call.admitted()) {
        // The permit came free while the call was on its way here.
        call.state = State::Queued;
        // The worker that called this still holds the mutex and takes the call next, so none is
        // added.
        queue_.push_front(&call);
        return;
    }
    call.state = State::Waiting;
    waiting_[&gate].emplace(call.number, &call);
}

void RunningCalls::queue_admitted() {
    take_admitted();
    add_workers();
}

void RunningCalls::take_admitted() {
    for (auto& [gate, calls] : waiting_) {
        const auto admitted = std::ranges::find_if(
            calls, [](const auto& entry) { return entry.second->call.admitted(); });
        if (admitted == calls.end()) continue;
        Call& call = *admitted->second;
        calls.erase(admitted);
        call.state = State::Queued;
        queue_.push_front(&call);
    }
}

void RunningCalls::add_workers() {
    // Destroying a future of `std::async` joins its thread. One still running may need the mutex
    // held here, so only finished ones are dropped.
    std::erase_if(threads_, [](const std::future<void>& thread) {
        return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // With 3 workers, 2 of them busy, and 2 calls queued, 1 < 2 starts a fourth and 2 < 2 ends the
    // loop.
    while (workers_ - busy_workers_ < queue_.size() && workers_ < kMaxWorkers) {
        try {
            threads_.push_back(std::async(std::launch::async, &RunningCalls::work, this));
            ++workers_;
        } catch (const std::system_error& error) {
            if (workers_ > 0) return;
            // Nothing would ever run the queued calls, nor those that they let through their gate.
            const ToolResult refused = error_result(refuse(error.what()).value());
            while (!queue_.empty()) {
                for (Call* call : std::exchange(queue_, {})) {
                    call->answer(refused);
                    finish(*call);
                }
                // Refusing a call may let the next one through its gate, so the loop goes on until
                // none is queued.
                take_admitted();
            }
            return;
        }
    }
}

void RunningCalls::finish(Call& call) {
    calls_.remove_if([&](const Call& each) { return &each == &call; });
    if (calls_.empty()) idle_.notify_all();
}

}  // namespace talvine::mcp
