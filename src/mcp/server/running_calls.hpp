#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <mutex>

#include "mcp/server/tool_call.hpp"
#include "mcp/server/tool_registry.hpp"

namespace talvine::mcp {

/// The tool calls in progress. They run on a few worker threads, in arrival order, and a call that
/// waits for its gate holds no thread: it is put aside, and goes first once the gate admits it.
/// `start` and `cancel` never block for long; the destructor waits for every call.
class RunningCalls {
public:
    struct Order {
        json::Value id;
        const Tool& tool;
        json::Value arguments;
        ToolCall::ProgressSink progress;
        /// Called exactly once, from any thread.
        std::function<void(ToolResult)> answer;
    };

    /// Enough for the ungated calls to run side by side with both gates.
    static constexpr std::size_t kMaxWorkers = 16;

    explicit RunningCalls(McpServer& server) : server_(server) {}
    RunningCalls(const RunningCalls&) = delete;
    RunningCalls& operator=(const RunningCalls&) = delete;
    ~RunningCalls();

    void start(Order order);
    /// A rendering call is answered at once, while its body winds down. Others run to their end.
    void cancel(const json::Value& id);

private:
    enum class State : std::uint8_t { Queued, Running, Waiting };

    struct Call {
        Call(McpServer& server, Order given, std::uint64_t number, std::function<void()> freed);

        /// Hands the result to the client, unless it has been answered already.
        void answer(ToolResult result);

        Order order;
        /// Arrival order, which is also the order of the places at the gates.
        const std::uint64_t number;
        ToolCall call;
        std::atomic<bool> answered = false;
        State state = State::Queued;
        /// While the call waits.
        const Gate* gate = nullptr;
    };

    /// Runs queued calls until there are none; one such loop a worker thread.
    void work();
    /// The gate that the call has to wait for, if it has not finished.
    static const Gate* run(Call& call);
    void gate_freed();

    // With the mutex held:
    void set_waiting(Call& call, const Gate& gate);
    /// Queues the calls that their gate has admitted, and workers to run them.
    void queue_admitted();
    void take_admitted();
    void add_workers();
    void finish(Call& call);

    McpServer& server_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::uint64_t arrivals_ = 0;
    std::list<Call> calls_;
    /// Calls to run, oldest first, except that one admitted by its gate goes before all.
    std::deque<Call*> queue_;
    /// Calls set aside until their gate admits them, by gate and arrival. Each gate has one
    /// permit, so at most one of its calls is admitted at a time.
    std::map<const Gate*, std::map<std::uint64_t, Call*>> waiting_;
    std::size_t workers_ = 0;
    std::size_t busy_workers_ = 0;
    /// Every worker thread that was started; the finished ones are joined as more are started.
    std::list<std::future<void>> threads_;
};

}  // namespace talvine::mcp
