/*
 * Passes the improvement task and policy tools on to the rsi functions, with the server's database
 * as the one thing they share. A failure leaves through TRY, and a success is wrapped as JSON.
 */
#include "mcp/rsi/policy.hpp"
#include "mcp/rsi/tasks.hpp"
#include "mcp/rsi/validation.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

// A preview can be tied to a task through rsi_task_id. That works while the task is active and
// lists the previewed revision among its candidates.
Result<ToolResult> start_rsi_task(ToolCall& call, const rsi::Start& arguments) {
    return json_tool_result(TRY(rsi::start_task(call.server().database, arguments)));
}

Result<ToolResult> read_rsi_task(ToolCall& call, const rsi::TaskQuery& arguments) {
    return json_tool_result(TRY(rsi::read_task(call.server().database, arguments)));
}

Result<ToolResult> advance_rsi_task(ToolCall& call, const rsi::Advance& arguments) {
    return json_tool_result(TRY(rsi::advance_task(call.server().database, arguments)));
}

Result<ToolResult> read_rsi_policy(ToolCall& call, const rsi::policy::PolicyQuery& arguments) {
    return json_tool_result(TRY(rsi::policy::read_policy(call.server().database, arguments)));
}

Result<ToolResult> publish_rsi_policy(ToolCall& call, const rsi::policy::Publish& arguments) {
    return json_tool_result(TRY(rsi::policy::publish_policy(call.server().database, arguments)));
}

Result<ToolResult> validate_rsi_policy(ToolCall& call, const rsi::policy::Validate& arguments) {
    return json_tool_result(TRY(rsi::policy::validate_policy(call.server().database, arguments)));
}

}  // namespace talvine::mcp::tools
