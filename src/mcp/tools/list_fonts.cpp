/*
 * Answers list_fonts in one of two ways. Without a sample request it searches the local font
 * catalogue and returns the matches as JSON and text, by default with advice on choosing a font.
 * With one it goes through call.render to draw the candidate fonts, and search fields are refused.
 */
#include <fmt/core.h>

#include "base/json/record.hpp"
#include "base/utf.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "mcp/engine/font_samples.hpp"
#include "mcp/error.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {
namespace {

// In a fmt string doubled braces print as single ones, so the list_fonts example comes out with
// plain braces. The lone pair takes kHurriedFont.
std::string sample_guidance() {
    return fmt::format(
        "Select only the main font for a new draft. Its letters and digits are the default, "
        "including for homework and lab reports. For a hurried pen style, try {} if listed. Use a "
        "short line from the task with Chinese, an English term and a number or unit. Save the "
        "actual paper, settings and task text first. Call "
        "list_fonts(sample={{draft_id,fonts:[candidate_id]}}) for labeled images of the same page, "
        "optionally adding crop:[x,y,width,height] around a mixed line. Compare stroke weight, "
        "slant, relative size and digit legibility. If the style is undecided, show the sample, "
        "recommend a font based on what is visible, and ask if it fits before laying out the full "
        "page. Keep an approved font, or apply the chosen candidate's tune_arguments once. Render "
        "diagram labels with that same draft font. For a less regular hand inspect "
        "describe_controls(group=variation) and preview a small change. If the user wants "
        "occasional corrections, inspect group=strike. Only consider separate settings for letters "
        "or digits when the user specifically requests them or expresses dissatisfaction with "
        "their appearance; then inspect describe_controls(group=typography).",
        fonts::kHurriedFont);
}

// Builds the reply in two forms whose order matters: the text is dumped first, and the JSON value
// then gains fields that the dump does not have.
Result<ToolResult> search_catalog(local_fonts::LocalFontCatalog& catalog,
                                  const inputs::FontList& arguments) {
    const local_fonts::FontSearch search{.query = arguments.query,
                                         .source = arguments.source,
                                         .offset = arguments.offset,
                                         .limit = arguments.limit,
                                         .refresh = arguments.refresh};
    const local_fonts::LocalFontList found = TRY(without_code(catalog.search_fonts(search)));
    // A native path can hold bytes that are not UTF-8, while JSON text must be UTF-8. The check
    // comes before the path enters the reply, and one bad directory name refuses the whole search.
    if (found.user_dir && !is_valid_utf8(found.user_dir->native())) {
        return refuse("path contains invalid UTF-8 characters");
    }
    json::Value reply{{"entries", json::to_value(found.fonts)},
                      {"total", found.total},
                      {"next_offset", json::to_value(found.next_offset)},
                      {"user_dir", json::to_value(found.user_dir)}};
    // The text does without the bare ids, which only repeat the entries.
    std::string text = json::dump(reply);
    reply["fonts"] = json::Value::array();
    for (const local_fonts::FontEntry& font : found.fonts)
        reply["fonts"].push_back(font.id);
    // Guidance is included unless the caller passes false. It is added after the dump, so the text
    // carries it once as plain prose and not also as an escaped JSON string.
    if (arguments.include_sample_guidance.value_or(true)) {
        const std::string guidance = sample_guidance();
        text += "\n\n" + guidance;
        reply["sample_guidance"] = guidance;
    }
    return json_tool_result(std::move(reply), std::move(text));
}

// An offset of 0 looks the same as no offset and does not count as a search.
// include_sample_guidance is left out too, so it may accompany a sample without causing a refusal.
bool has_search_fields(const inputs::FontList& arguments) {
    return arguments.limit || !arguments.query.empty() || arguments.offset != 0 ||
           arguments.refresh || arguments.source;
}

}  // namespace

Result<ToolResult> list_fonts(ToolCall& call, const inputs::FontList& arguments) {
    McpServer& server = call.server();
    if (!arguments.sample) {
        call.leave_line();
        return search_catalog(server.local_font_catalog, arguments);
    }
    // For example, a sample together with limit=5 is refused before any rendering is requested.
    if (has_search_fields(arguments)) {
        return refuse("Use catalog search fields separately from sample");
    }
    return call.render([&](engine::EngineState& state, const CancelFlag& cancel) {
        return engine::font_samples::render_font_samples(server, state, *arguments.sample, cancel);
    });
}

}  // namespace talvine::mcp::tools
