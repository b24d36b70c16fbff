#pragma once

#include "core/export/blur_settings.hpp"
#include "mcp/inputs/page_tools.hpp"
#include "mcp/review/subject.hpp"
#include "mcp/server/mcp_server.hpp"
#include "mcp/server/tool_result.hpp"

/// The views of a preview whose answer is a picture.
namespace talvine::mcp::review {

/// The draft's imported paper, without writing.
Result<ToolResult> paper_view(const drafts::DraftSettings& settings);

/// The page as it was rendered, with the checks that photographed paper calls for.
Result<ToolResult> image_view(McpServer& server, const Subject& subject, bool fresh);

/// The page, or the request's region of it, as a PNG export with `blur` would have it.
Result<ToolResult> finish_view(const Subject& subject, const inputs::Preview& request,
                               const ExportBlur& blur);

}  // namespace talvine::mcp::review
