#pragma once

#include "mcp/server/tool_result.hpp"

namespace talvine::mcp::save {

/// The reply of a save with its summary: what was saved, and what the client should look at next.
ToolResult save_result(json::Value reply);

}  // namespace talvine::mcp::save
