/*
 * Runs the package listing under call.prepare_text with the server's worker script, then wraps the
 * resulting value as JSON.
 */
#include "mcp/markdown/packages.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> list_tex_packages(ToolCall& call, const markdown::ListTexPackages& arguments) {
    return json_tool_result(TRY(call.prepare_text(
        [&] { return markdown::list_tex_packages(call.server().worker_script, arguments); })));
}

}  // namespace talvine::mcp::tools
