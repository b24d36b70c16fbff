/*
 * Lists saved drafts as a JSON value and as a short Markdown text built from the same value. The
 * text gets a hint for an empty store or the cursor of the next page where these apply.
 */
#include <fmt/core.h>

#include "mcp/drafts/section_text.hpp"
#include "mcp/reply_text.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {

Result<ToolResult> list_drafts(ToolCall& call, const inputs::List& arguments) {
    constexpr std::string_view kNoDraftsYet =
        "\n尚无已存稿件。用户已提供新作业正文时，直接用 "
        "save_section(markdown, style.homework=true) 建稿，再用返回的编号预览第一页；"
        "只在用户要求写在特定底纸上时才需要那张纸。";

    json::Value listing = TRY(drafts::list_drafts(call.server().database, arguments));
    const json::Value& entries = json::member(listing, "drafts");
    std::string text = "## 本地稿件";
    for (const json::Value& entry : entries) {
        text += fmt::format("\n- {} · `{}` · 版本 {} · {} 节", text_at(entry, "title"),
                            text_at(entry, "draft_id"), json_at(entry, "revision"),
                            json_at(entry, "sections"));
    }
    // An absent offset counts as 0. An empty page at offset 20, or after a before_draft_id, does
    // not show that there are no drafts, so it gets no hint.
    const bool first_page = arguments.offset.value_or(0) == 0 && !arguments.before_draft_id;
    if (entries.empty() && first_page) text += kNoDraftsYet;
    if (const auto next = json::as_string(json::member(listing, "next_before_draft_id"))) {
        text += fmt::format("\n下一页：`before_draft_id=\"{}\"`", *next);
    }
    // The text is complete by now. The listing must not be moved earlier, since the loop and the
    // cursor read from it.
    return json_tool_result(std::move(listing), std::move(text));
}

}  // namespace talvine::mcp::tools
