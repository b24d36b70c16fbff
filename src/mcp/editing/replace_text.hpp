#pragma once

#include "base/json/fwd.hpp"
#include "mcp/inputs/draft_tools.hpp"
#include "mcp/server/mcp_server.hpp"

namespace talvine::mcp::replace_text {

/// Exchanges one line of a saved section, and returns the store's reply. The client has not seen
/// the rest of the section, so nothing is saved without proof that the rest is written as before:
/// the new source, prepared afresh, must equal the old prepared text with just that line exchanged.
Result<json::Value> replace_section_text(const McpServer& server,
                                         const inputs::ReplaceText& replace);

}  // namespace talvine::mcp::replace_text
