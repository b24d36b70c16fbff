#pragma once

#include <optional>

#include "mcp/drafts/revisions.hpp"
#include "mcp/inputs/draft_tools.hpp"
#include "mcp/server/mcp_server.hpp"

namespace talvine::mcp::save {

/// Creates a draft in `style`, or without one saves a section of an existing draft, and returns the
/// reply object. `format` is that of `save.markdown`, except that a section once saved as engine
/// text stays engine text.
Result<json::Value> save_section(McpServer& server, const inputs::Save& save,
                                 std::optional<inputs::Style> style, drafts::SourceFormat format);

}  // namespace talvine::mcp::save
