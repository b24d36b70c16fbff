/*
 * Runs `tuning::apply_tuning` within the call's `prepare_text` and passes on the outcome
 * unchanged.
 */
#include "mcp/editing/tuning.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> tune_handwriting(ToolCall& call, const inputs::Tune& arguments) {
    return call.prepare_text([&] { return tuning::apply_tuning(call.server(), arguments); });
}

}  // namespace talvine::mcp::tools
