/*
 * Runs the document import inside call.prepare_text and returns that result as it is, with no JSON
 * wrapping here.
 */
#include "mcp/editing/document_import.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> import_document(ToolCall& call,
                                   const document_import::ImportDocument& arguments) {
    return call.prepare_text(
        [&] { return document_import::import_document(call.server(), arguments); });
}

}  // namespace talvine::mcp::tools
