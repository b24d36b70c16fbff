#pragma once

#include "base/json/fwd.hpp"
#include "mcp/server/mcp_server.hpp"

namespace talvine::mcp {

/// The server's name, capabilities and instructions for the model.
json::Value server_info(const McpServer& server);

}  // namespace talvine::mcp
