#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <list>
#include <optional>

#include "mcp/server/tool_call.hpp"
#include "mcp/server/tool_registry.hpp"

namespace talvine::mcp {

/// The tool calls in progress, each on a thread of its own. Used by the reading thread alone, which
/// it never blocks; its destructor waits for them all.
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

    explicit RunningCalls(McpServer& server) : server_(server) {}

    void start(Order order);
    /// A rendering call is answered at once, while its body winds down. Others run to their end.
    void cancel(const json::Value& id);

private:
    struct Running {
        Running(McpServer& server, Order given);

        void run();
        void answer(ToolResult result);

        Order order;
        ToolCall call;
        std::atomic<bool> answered = false;
        /// Last, so that the thread is joined before anything that it uses is destroyed.
        std::future<void> thread;
    };

    McpServer& server_;
    std::list<Running> calls_;
};

}  // namespace talvine::mcp
