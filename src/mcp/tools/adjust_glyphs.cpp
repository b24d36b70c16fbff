/*
 * Adjusts the glyphs of one section and reports the revision this saved. Inside the render
 * callback the settings, the section and the note are checked in turn before the engine is asked
 * to change anything. The engine's result then becomes JSON for programs and a short text for
 * readers.
 */
#include <fmt/core.h>

#include "mcp/engine/adjustments.hpp"
#include "mcp/engine/render_job.hpp"
#include "mcp/error.hpp"
#include "mcp/text_length.hpp"
#include "mcp/tools/handlers.hpp"

namespace talvine::mcp::tools {
namespace {

/// From this stretch on, lettering looks distorted.
constexpr double kNoticeableAxisRatio = 1.15;

std::string placement_sentence(const engine::PlacementReport& report) {
    if (const auto* line = std::get_if<engine::NaturalLineReport>(&report)) {
        return fmt::format("Natural line at {}% uniform size uses {:.1f} of {:.1f} paper pixels.",
                           line->scale_percent, line->used_paper_px, line->available_paper_px);
    }
    // std::get throws if the report holds another type, so a third kind of report would need its
    // own branch above.
    const double ratio = std::get<engine::TargetQuadReport>(report).max_glyph_center_axis_ratio;
    // The advice depends on the unrounded ratio: 1.15 gets it, while 1.149 is also printed as 1.15
    // but does not.
    return fmt::format(
        "Exact four-corner warp. The largest local major/minor scale ratio sampled at glyph "
        "centers is {:.2f}× in paper space.{}",
        ratio,
        ratio >= kNoticeableAxisRatio
            ? " For proportional lettering along a worksheet row, use natural_line."
            : "");
}

ToolResult reply(const std::string& draft_id, const engine::adjustments::Adjusted& adjusted) {
    json::Value value{
        {"draft_id", draft_id}, {"revision", adjusted.revision}, {"count", adjusted.count}};
    std::string text = fmt::format("Saved revision {}.", adjusted.revision);
    // Without a placement the key is left out, not set to null, and the text ends after the
    // revision.
    if (adjusted.placement) {
        value["placement"] = engine::placement_report_json(*adjusted.placement);
        text += ' ' + placement_sentence(*adjusted.placement);
    }
    return json_tool_result(std::move(value), std::move(text));
}

}  // namespace

Result<ToolResult> adjust_glyphs(ToolCall& call, const inputs::Nudge& arguments) {
    return call.render([&](engine::EngineState& state,
                           const CancelFlag& cancel) -> Result<ToolResult> {
        const drafts::DraftSettings settings = TRY(drafts::load_settings_at(
            call.server().database, arguments.draft_id, arguments.expected_revision));
        const auto section = TRY(engine::load_section(settings, arguments.section));
        // This must stay ahead of the engine call, so that a note that is too long is refused
        // before a revision is saved.
        TRY(check_edit_note(arguments.note));
        const auto adjusted =
            TRY(engine::adjustments::adjust_glyphs(state, settings, section, arguments, cancel));
        return reply(settings.draft_id, adjusted);
    });
}

}  // namespace talvine::mcp::tools
