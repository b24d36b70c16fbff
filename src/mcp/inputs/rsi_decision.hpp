#pragma once

#include <string_view>

namespace talvine::mcp::inputs {

/// The description of `rsi_decision_id`, which all four editing tools take.
inline constexpr std::string_view kRsiDecisionDoc =
    "Bind this edit to the pending revise decision returned by advance_rsi_task.";

}  // namespace talvine::mcp::inputs
