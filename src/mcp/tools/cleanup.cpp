/*
 * Passes the two cleanup calls on to storage with the server's policy, database and plans. Both
 * use the same cleanup_plans, which is what links applying to planning.
 */
#include "mcp/storage/cleanup.hpp"

#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> plan_cleanup(ToolCall& call, const storage::cleanup::CleanupScope& arguments) {
    McpServer& server = call.server();
    return json_tool_result(TRY(storage::cleanup::plan_cleanup(
        server.storage_state, server.database, server.cleanup_plans, arguments)));
}

Result<ToolResult> apply_cleanup(ToolCall& call, const storage::cleanup::ApplyCleanup& arguments) {
    // Const, unlike above: planning may change the server's plans, applying may not.
    const McpServer& server = call.server();
    return json_tool_result(TRY(storage::cleanup::apply_cleanup(
        server.storage_state, server.database, server.cleanup_plans, arguments)));
}

}  // namespace talvine::mcp::tools
