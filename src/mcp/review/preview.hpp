#pragma once

#include <optional>

#include "base/cancel.hpp"
#include "mcp/inputs/page_tools.hpp"
#include "mcp/review/observation.hpp"
#include "mcp/server/mcp_server.hpp"

namespace talvine::mcp::preview {

/// Shows one page of a saved revision in the requested view. It stores nothing, and needs the
/// render lock. `blur` is that of the request, checked.
Result<review::PreviewOutput> preview_handwriting(McpServer& server, engine::EngineState& state,
                                                  const inputs::Preview& request,
                                                  const std::optional<ExportBlur>& blur,
                                                  const CancelFlag& cancel);

}  // namespace talvine::mcp::preview
