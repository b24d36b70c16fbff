/*
 * Saves Markdown source as a section: blank text or a NUL is refused first, then the save runs
 * within `prepare_text` and `save_result` shapes the reply.
 */
#include "base/unicode.hpp"
#include "mcp/editing/save.hpp"
#include "mcp/editing/save_arguments.hpp"
#include "mcp/editing/save_result.hpp"
#include "mcp/error.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> save_section(ToolCall& call, const inputs::Save& arguments) {
    if (is_blank(arguments.markdown) || arguments.markdown.find('\0') != std::string::npos) {
        return refuse("Supply nonempty section source without NUL characters");
    }
    McpServer& server = call.server();
    // Checked outside the lambda, so that bad arguments return before `prepare_text` is called.
    const auto style = TRY(save::check_save_arguments(arguments, server.bundled_fonts));
    return save::save_result(TRY(call.prepare_text([&] {
        return save::save_section(server, arguments, style, drafts::SourceFormat::Markdown);
    })));
}

}  // namespace talvine::mcp::tools
