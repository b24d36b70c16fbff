/*
 * Answers a storage query by handing the server's storage state and database to `storage::usage`,
 * replying in JSON.
 */
#include "mcp/storage/usage.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> storage_usage(ToolCall& call, const storage::Usage& arguments) {
    const McpServer& server = call.server();
    return json_tool_result(TRY(storage::usage(server.storage_state, server.database, arguments)));
}

}  // namespace talvine::mcp::tools
