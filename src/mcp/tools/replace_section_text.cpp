/*
 * Replaces one plain-text paragraph and reports the section and the newly saved revision. Requests
 * that cannot succeed are turned away before call.prepare_text is used.
 */
#include <fmt/core.h>

#include "mcp/editing/replace_text.hpp"
#include "mcp/error.hpp"
#include "mcp/reply_text.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> replace_section_text(ToolCall& call, const inputs::ReplaceText& arguments) {
    if (arguments.old_text == arguments.new_text) return refuse("Replacement is unchanged");
    // Sections and saved revisions start at 1, so zero cannot name either.
    if (arguments.section == 0 || arguments.expected_revision == 0) {
        return refuse("Use a saved draft, its current positive revision and an existing section");
    }
    json::Value reply = TRY(call.prepare_text(
        [&] { return replace_text::replace_section_text(call.server(), arguments); }));
    // The message is formatted before the reply is moved into the result, because it reads both
    // numbers from it.
    std::string text =
        fmt::format("Replaced one plain-text paragraph in section {}; saved revision {}.",
                    json_at(reply, "section"), json_at(reply, "revision"));
    return json_tool_result(std::move(reply), std::move(text));
}

}  // namespace talvine::mcp::tools
