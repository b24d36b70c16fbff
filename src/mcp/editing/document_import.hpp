#pragma once

#include "mcp/inputs/import_tools.hpp"
#include "mcp/server/mcp_server.hpp"
#include "mcp/server/tool_result.hpp"

namespace talvine::mcp::document_import {

/// Makes a draft of a PDF or Word file. When part of the document would be lost, it only asks for
/// consent, unless the request already gives that. A file that cannot be read gives an error
/// result with a code in its structured content; a failure to save is an ordinary error.
Result<ToolResult> import_document(McpServer& server, const ImportDocument& request);

}  // namespace talvine::mcp::document_import
