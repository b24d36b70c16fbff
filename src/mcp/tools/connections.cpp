/*
 * Lists the tools that a client can call, each with a schema for its input and a function that
 * runs it. connect derives both from the handler's argument type, so the published schema and the
 * reading of the arguments cannot drift apart. A call goes from JSON to typed arguments, through
 * the handler, and then through fit_pictures.
 */
#include "mcp/tools/connections.hpp"

#include "base/json/record.hpp"
#include "mcp/error.hpp"
#include "mcp/tools/handlers.hpp"
#include "mcp/tools/reply_size.hpp"

namespace talvine::mcp::tools {
namespace {

// Arguments is deduced from the function pointer, so a handler must be a plain function of this
// exact signature; a lambda would not match.
template <class Arguments>
Connection connect(std::string_view name,
                   Result<ToolResult> (*handler)(ToolCall&, const Arguments&)) {
    // The name is only a view, so its text must outlive the Connection, as the literals below do.
    return {name, json::schema<Arguments>(),
            [handler](ToolCall& call, const json::Value& value) -> Result<ToolResult> {
                // Arguments that do not fit the type are refused with the reader's reason, and the
                // handler does not run.
                const auto arguments = json::read<Arguments>(value);
                if (!arguments)
                    return refuse("failed to deserialize parameters", arguments.error());
                // A failed handler returns here at once; only successful replies reach
                // fit_pictures.
                return fit_pictures(TRY(handler(call, *arguments)));
            }};
}

}  // namespace

// Nothing here compares a name with its handler or looks for duplicates, so both need care when an
// entry is added. Each call builds the list and its schemas anew.
std::vector<Connection> connections() {
    return {
        // Writing drafts
        connect("save_section", save_section),
        connect("tune_handwriting", tune_handwriting),
        connect("import_document", import_document),
        connect("replace_section_text", replace_section_text),

        // Reading drafts
        connect("list_drafts", list_drafts),
        connect("read_section", read_section),
        connect("annotate_review", annotate_review),

        // Catalogues
        connect("describe_controls", describe_controls),
        connect("list_fonts", list_fonts),
        connect("list_tex_packages", list_tex_packages),

        // Previews
        connect("preview_handwriting", preview_handwriting),

        // Glyphs and exports
        connect("adjust_glyphs", adjust_glyphs),
        connect("export_handwriting", export_handwriting),

        // Storage
        connect("storage_usage", storage_usage),
        connect("plan_cleanup", plan_cleanup),
        connect("apply_cleanup", apply_cleanup),

        // Homework experience
        connect("search_homework_experience", search_homework_experience),
        connect("record_homework_experience", record_homework_experience),
        connect("read_homework_experience", read_homework_experience),
        connect("validate_homework_experience", validate_homework_experience),
        connect("retire_homework_experience", retire_homework_experience),

        // Improvement tasks
        connect("start_rsi_task", start_rsi_task),
        connect("read_rsi_task", read_rsi_task),
        connect("advance_rsi_task", advance_rsi_task),
        connect("read_rsi_policy", read_rsi_policy),
        connect("publish_rsi_policy", publish_rsi_policy),
        connect("validate_rsi_policy", validate_rsi_policy),
    };
}

}  // namespace talvine::mcp::tools
