#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "base/cancel.hpp"
#include "base/gate.hpp"
#include "mcp/server/mcp_server.hpp"
#include "mcp/server/tool_result.hpp"

namespace talvine::mcp {

/// One call in progress. Its handler runs on a worker thread and may block: it checks the
/// arguments, then does heavy work inside `prepare_text` or `render`, at most once.
///
/// A call waits at its gate without a thread: when it reaches the gate before its turn, the gate
/// throws `NotYourTurn` out of the handler, and the handler runs again from the start once the
/// gate admits it. What a handler does before its gate must therefore only read.
///
///     Result<ToolResult> adjust_glyphs(ToolCall& call, const inputs::Nudge& nudge) {
///         TRY(check_arguments(nudge));
///         return call.render([&](engine::EngineState& engine, const CancelFlag& cancel) {
///             return adjust(call.server(), engine, nudge, cancel);
///         });
///     }
class ToolCall {
public:
    /// Sends one progress notification.
    using ProgressSink = std::function<void(std::uint64_t progress, const std::string& message)>;

    /// Leaves the handler of a call that has reached its gate before its turn; the call keeps its
    /// place.
    struct NotYourTurn {
        const Gate* gate;
    };

    /// `place` is the call's place at its tool's gate, taken when the request arrived so that calls
    /// pass in the order in which they were sent. `progress` is empty if the client wants none.
    /// `gate_freed` is called, on the call's thread, whenever the call gives a permit back.
    ToolCall(McpServer& server, std::optional<Gate::Ticket> place, ProgressSink progress,
             std::function<void()> gate_freed = {})
        : server_(server),
          place_(std::move(place)),
          progress_(std::move(progress)),
          gate_freed_(std::move(gate_freed)) {}

    [[nodiscard]] McpServer& server() const { return server_; }

    /// Runs `body()` once it is this call's turn at the text gate. It cannot be cancelled.
    template <class Body>
    auto prepare_text(Body&& body) {
        const Permit permit = enter(server_.text_gate);
        return body();
    }

    /// Runs `body(engine_state, cancel_flag)`, which returns a `Result`, at the render gate and
    /// under the render lock. A cancelled call gives "Cancelled", whatever the body made.
    template <class Body>
    auto render(Body&& body) {
        using Outcome = std::invoke_result_t<Body, engine::EngineState&, const CancelFlag&>;
        std::optional<Outcome> outcome;
        const Result<> ran = run_rendering(
            [&](engine::EngineState& state) { outcome.emplace(body(state, cancel_)); });
        return ran ? *std::move(outcome) : Outcome(fail(ran.error()));
    }

    /// Gives up the place at the gate. Call it before slow work that needs no gate, which would
    /// otherwise keep later calls waiting until the handler returns.
    void leave_line();
    /// Whether the call holds the permit of the gate at which it waits.
    [[nodiscard]] bool admitted();

    /// Tells the client, if it asked, and returns once that is written.
    void report_progress(std::uint64_t progress, const std::string& message) const;

    /// The client has cancelled. True if the call is rendering or waiting to, and so is sure to end
    /// with `cancelled()`; any other call runs to its end. May be called from any thread.
    bool cancel();
    static tl::unexpected<CoreError> cancelled();

private:
    /// A gate's permit, which tells the calls behind it when it is given back.
    class Permit {
    public:
        Permit(Gate::Ticket ticket, const std::function<void()>& freed)
            : ticket_(std::move(ticket)), freed_(freed) {}
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;
        ~Permit();

    private:
        Gate::Ticket ticket_;
        const std::function<void()>& freed_;
    };

    /// The permit, if it is this call's turn; else throws `NotYourTurn`.
    Permit enter(Gate& gate);
    Result<> run_rendering(const std::function<void(engine::EngineState&)>& body);
    /// Notes whether the call is in `render`, and fails if it has been cancelled.
    Result<> set_rendering(bool rendering);

    McpServer& server_;
    std::optional<Gate::Ticket> place_;
    ProgressSink progress_;
    std::function<void()> gate_freed_;
    CancelFlag cancel_;
    std::mutex mutex_;
    bool rendering_ = false;
};

}  // namespace talvine::mcp
