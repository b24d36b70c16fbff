/*
 * Declares one free function for each tool, and the functions share one shape. Each takes the
 * running ToolCall by mutable reference and its own typed argument struct by const reference, and
 * returns a Result that holds either a ToolResult or an error. The ToolCall gives a handler its
 * server, and through that the draft database, as well as the render and prepare_text wrappers for
 * heavier work. Handlers therefore keep no state between calls. A new tool needs its declaration
 * here, the header with its argument struct, and a definition with exactly this signature.
 */
#pragma once

#include "mcp/inputs/draft_tools.hpp"
#include "mcp/inputs/experience_tools.hpp"
#include "mcp/inputs/font_tools.hpp"
#include "mcp/inputs/glyph_tools.hpp"
#include "mcp/inputs/import_tools.hpp"
#include "mcp/inputs/page_tools.hpp"
#include "mcp/inputs/rsi_tools.hpp"
#include "mcp/inputs/storage_tools.hpp"
#include "mcp/inputs/tex_package_tools.hpp"
#include "mcp/inputs/tuning_tools.hpp"
#include "mcp/server/tool_call.hpp"

/// The handler of each tool. An error that one returns reaches the client as an error result.
namespace talvine::mcp::tools {

// Writing and reading drafts
Result<ToolResult> save_section(ToolCall& call, const inputs::Save& arguments);
Result<ToolResult> tune_handwriting(ToolCall& call, const inputs::Tune& arguments);
Result<ToolResult> import_document(ToolCall& call,
                                   const document_import::ImportDocument& arguments);
// Section and expected_revision count from 1 here, so zero in either one is refused, as is a
// replacement equal to the old text.
Result<ToolResult> replace_section_text(ToolCall& call, const inputs::ReplaceText& arguments);
Result<ToolResult> list_drafts(ToolCall& call, const inputs::List& arguments);
// An absent view reads an excerpt. Page, before_text and review_id belong to view=review, cursor
// and feedback_origin to view=trajectory, and each of these is refused under another view instead
// of being ignored.
Result<ToolResult> read_section(ToolCall& call, const inputs::Read& arguments);
Result<ToolResult> annotate_review(ToolCall& call, const inputs::ReviewFeedback& arguments);

// Catalogues
Result<ToolResult> describe_controls(ToolCall& call, const inputs::Describe& arguments);
// Searches the font catalogue, or renders samples when the sample field is set. The two uses
// cannot be mixed in one call.
Result<ToolResult> list_fonts(ToolCall& call, const inputs::FontList& arguments);
Result<ToolResult> list_tex_packages(ToolCall& call, const markdown::ListTexPackages& arguments);

// Rendered pages
Result<ToolResult> preview_handwriting(ToolCall& call, const inputs::Preview& arguments);
Result<ToolResult> adjust_glyphs(ToolCall& call, const inputs::Nudge& arguments);
Result<ToolResult> export_handwriting(ToolCall& call, const inputs::Export& arguments);

// Storage
Result<ToolResult> storage_usage(ToolCall& call, const storage::Usage& arguments);
Result<ToolResult> plan_cleanup(ToolCall& call, const storage::cleanup::CleanupScope& arguments);
Result<ToolResult> apply_cleanup(ToolCall& call, const storage::cleanup::ApplyCleanup& arguments);

// Homework experience
Result<ToolResult> search_homework_experience(ToolCall& call, const experience::Search& arguments);
Result<ToolResult> record_homework_experience(ToolCall& call, const experience::Record& arguments);
Result<ToolResult> read_homework_experience(ToolCall& call, const experience::Read& arguments);
Result<ToolResult> validate_homework_experience(ToolCall& call,
                                                const experience::Validate& arguments);
Result<ToolResult> retire_homework_experience(ToolCall& call, const experience::Retire& arguments);

// Improvement tasks
Result<ToolResult> start_rsi_task(ToolCall& call, const rsi::Start& arguments);
Result<ToolResult> read_rsi_task(ToolCall& call, const rsi::TaskQuery& arguments);
Result<ToolResult> advance_rsi_task(ToolCall& call, const rsi::Advance& arguments);
Result<ToolResult> read_rsi_policy(ToolCall& call, const rsi::policy::PolicyQuery& arguments);
Result<ToolResult> publish_rsi_policy(ToolCall& call, const rsi::policy::Publish& arguments);
Result<ToolResult> validate_rsi_policy(ToolCall& call, const rsi::policy::Validate& arguments);

}  // namespace talvine::mcp::tools
