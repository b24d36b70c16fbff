#pragma once

#include "mcp/server/tool_result.hpp"

namespace talvine::mcp::tools {

/// Keeps a reply below the 10 MiB at which clients drop the connection; the PNG of an ordinary
/// phone photograph is larger. A picture that does not fit is sent as a JPEG of the same width and
/// height, so that positions read off it still hold, and the reply says so.
Result<ToolResult> fit_pictures(ToolResult result);
Result<> fit_pictures(std::vector<json::Value>& content);

}  // namespace talvine::mcp::tools
