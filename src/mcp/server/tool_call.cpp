#include "mcp/server/tool_call.hpp"

#include <chrono>

#include "mcp/error.hpp"

namespace talvine::mcp {
namespace {

/// How soon a cancelled call leaves the line.
constexpr std::chrono::milliseconds kCancelPoll{20};

}  // namespace

void ToolCall::report_progress(std::uint64_t progress, const std::string& message) const {
    if (progress_ && !cancel_.is_cancelled()) progress_(progress, message);
}

bool ToolCall::cancel() {
    const std::scoped_lock lock(mutex_);
    cancel_.request_cancel();
    return rendering_;
}

tl::unexpected<CoreError> ToolCall::cancelled() {
    return refuse("Cancelled");
}

Gate::Ticket ToolCall::take_place(Gate& gate) {
    if (!place_) return gate.line_up();
    Gate::Ticket ticket = *std::move(place_);
    place_.reset();
    return ticket;
}

Gate::Ticket ToolCall::enter_text_gate() {
    Gate::Ticket ticket = take_place(server_.text_gate);
    ticket.wait();
    return ticket;
}

Result<> ToolCall::run_rendering(const std::function<void(engine::EngineState&)>& body) {
    Gate::Ticket ticket = take_place(server_.render_gate);
    TRY(set_rendering(true));
    bool admitted = false;
    while (!admitted) {
        admitted = ticket.wait_for(kCancelPoll);
        if (cancel_.is_cancelled()) return cancelled();
    }
    // The permit is kept until the body returns, however early the client was answered.
    Result<> ran = server_.render_lock.run(body);
    TRY(set_rendering(false));
    return ran;
}

Result<> ToolCall::set_rendering(bool rendering) {
    const std::scoped_lock lock(mutex_);
    rendering_ = rendering;
    if (cancel_.is_cancelled()) return cancelled();
    return {};
}

}  // namespace talvine::mcp
