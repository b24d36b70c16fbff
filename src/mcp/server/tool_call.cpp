#include "mcp/server/tool_call.hpp"

#include <chrono>

#include "mcp/error.hpp"

namespace talvine::mcp {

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

void ToolCall::leave_line() {
    const bool frees_a_permit = admitted();
    place_.reset();
    if (frees_a_permit && gate_freed_) gate_freed_();
}

bool ToolCall::admitted() {
    return place_ && place_->wait_for(std::chrono::milliseconds(0));
}

ToolCall::Permit::~Permit() {
    ticket_.release();
    if (freed_) freed_();
}

ToolCall::Permit ToolCall::enter(Gate& gate) {
    if (!place_) place_.emplace(gate.line_up());
    if (!admitted()) throw NotYourTurn{&gate};
    Gate::Ticket ticket = *std::move(place_);
    place_.reset();
    return {std::move(ticket), gate_freed_};
}

Result<> ToolCall::run_rendering(const std::function<void(engine::EngineState&)>& body) {
    // Marked first, so that a cancel while the call waits for its turn answers it at once.
    TRY(set_rendering(true));
    Result<> ran;
    {
        // The permit is kept until the body returns, however early the client was answered.
        const Permit permit = enter(server_.render_gate);
        ran = server_.render_lock.run(body);
    }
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
