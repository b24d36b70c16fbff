/*
 * Adds feedback to a stored review, unless the server preserves its reviews, in which case the
 * call is refused before the database is used.
 */
#include "mcp/drafts/observations.hpp"
#include "mcp/error.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> annotate_review(ToolCall& call, const inputs::ReviewFeedback& arguments) {
    if (call.server().preserve_reviews) {
        return refuse(
            "此连接保留原有检查记录，无法添加评语。可用 read_section(view=review) 查阅原单。");
    }
    return json_tool_result(TRY(observations::annotate_review(call.server().database, arguments)));
}

}  // namespace talvine::mcp::tools
