#pragma once

#include "base/result.hpp"
#include "mcp/server/mcp_server.hpp"
#include "mcp/server/tool_registry.hpp"
#include "platform/file.hpp"

namespace talvine::mcp {

/// Speaks the Model Context Protocol until `input` ends and the calls in progress have finished.
/// Fails if it ends before the handshake.
Result<> serve(McpServer& server, const ToolRegistry& tools, platform::File input,
               platform::File output);

/// Starts the server and serves standard input and output.
Result<> serve_stdio();

}  // namespace talvine::mcp
