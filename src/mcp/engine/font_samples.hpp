#pragma once

#include "base/cancel.hpp"
#include "mcp/inputs/font_tools.hpp"
#include "mcp/server/mcp_server.hpp"
#include "mcp/server/tool_result.hpp"

namespace talvine::mcp::engine::font_samples {

/// Shows one saved page in the draft's font and in each candidate, with the arguments that would
/// adopt it. The draft is not changed.
Result<ToolResult> render_font_samples(McpServer& server, EngineState& state,
                                       const inputs::FontSample& request, const CancelFlag& cancel);

}  // namespace talvine::mcp::engine::font_samples
