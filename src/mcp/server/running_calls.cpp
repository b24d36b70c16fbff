#include "mcp/server/running_calls.hpp"

#include <fmt/core.h>

#include <exception>
#include <system_error>

#include "mcp/error.hpp"

namespace talvine::mcp {
namespace {

std::optional<Gate::Ticket> line_up(McpServer& server, ToolGate gate) {
    if (gate == ToolGate::None) return std::nullopt;
    return (gate == ToolGate::Text ? server.text_gate : server.render_gate).line_up();
}

/// A handler that throws fails its own call, not the server.
Result<ToolResult> run_guarded(const Tool& tool, ToolCall& call, json::Value arguments) {
    try {
        return tool.run(call, arguments);
    } catch (const std::exception& error) {
        return refuse(fmt::format("task panicked with message \"{}\"", error.what()));
    } catch (...) {
        return refuse("task panicked");
    }
}

}  // namespace

RunningCalls::Running::Running(McpServer& server, Order given)
    : order(std::move(given)), call(server, line_up(server, order.tool.gate), order.progress) {}

void RunningCalls::Running::run() {
    Result<ToolResult> result = run_guarded(order.tool, call, std::move(order.arguments));
    call.leave_line();
    answer(result ? *std::move(result) : error_result(result.error()));
}

void RunningCalls::Running::answer(ToolResult result) {
    if (!answered.exchange(true)) order.answer(std::move(result));
}

void RunningCalls::start(Order order) {
    calls_.remove_if([](const Running& running) {
        return running.thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    Running& running = calls_.emplace_back(server_, std::move(order));
    try {
        running.thread = std::async(std::launch::async, &Running::run, &running);
    } catch (const std::system_error& error) {
        running.answer(error_result(refuse(error.what()).value()));
        calls_.pop_back();
    }
}

void RunningCalls::cancel(const json::Value& id) {
    for (Running& running : calls_) {
        if (running.order.id == id && running.call.cancel()) {
            running.answer(error_result(ToolCall::cancelled().value()));
        }
    }
}

}  // namespace talvine::mcp
