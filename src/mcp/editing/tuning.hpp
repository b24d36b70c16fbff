#pragma once

#include "mcp/inputs/tuning_tools.hpp"
#include "mcp/server/mcp_server.hpp"
#include "mcp/server/tool_result.hpp"

namespace talvine::mcp::tuning {

/// Changes a draft's controls, font or paper guides in one new revision. A request for what the
/// draft already has succeeds without making one.
Result<ToolResult> apply_tuning(McpServer& server, const inputs::Tune& tune);

}  // namespace talvine::mcp::tuning
