/*
 * Describes the arguments for editing the handwriting of a saved draft and for looking up the
 * controls that such an edit can name. The two are used in turn: `Describe` tells a caller the
 * groups, ranges and current values, and `Tune` then carries the chosen controls in `changes`.
 * Those stay raw JSON, with their names and values still unchecked once the struct is filled.
 */
#include "mcp/inputs/tuning_tools.hpp"

#include "base/json/record.hpp"
#include "mcp/inputs/rsi_decision.hpp"

namespace talvine::mcp::inputs {

// `expected_revision` is required next to `draft_id`, so a caller must say which revision its edit
// builds on. `changes` has a default, so a call may carry only new guides or a font.
json::Record<Tune> describe(json::Tag<Tune>) {
    // The two lists are bound differently on purpose. `paper_guides` is an optional, since leaving
    // it out and passing `[]` have different effects, whereas an empty `readback_variation` simply
    // asks for no values back and needs no third state.
    return json::record(
        "Tune", json::optional("rsi_decision_id", &Tune::rsi_decision_id, {.doc = kRsiDecisionDoc}),
        json::defaulted(
            "readback_variation", &Tune::readback_variation,
            {.doc = "Request before/after values for up to two variation keys in changes. "
                    "effective_changes omits keys whose effective value stayed the same.",
             .max_len = 2}),
        json::defaulted("preserve_local_adjustments", &Tune::preserve_local_adjustments,
                        {.doc = "Set to true only when the user wants to preserve manual glyph "
                                "adjustments. Reject reflow that would stop applying them. Ink and "
                                "camera changes can still be saved."}),
        json::optional(
            "paper_guides", &Tune::paper_guides,
            {.doc = "Replace the writing area with 2..32 photo-space baselines from first to last "
                    "writable row. On ruled paper trace both actual ends per row; on unruled paper "
                    "choose the intended field. Pass [] to restore the original import "
                    "calibration. Existing text is reflowed.\n"
                    "Setting guides (including []) clears saved top_margin, bottom_margin, "
                    "left_margin, right_margin, and text line_spacing unless those keys are "
                    "included in changes in the same call.\n"
                    "To keep specific overrides, resend only their approved saved values in "
                    "changes; omit them to inherit from the paper. Restoring those numbers still "
                    "reflows hand-placed text. If its placement must stay, also set "
                    "preserve_local_adjustments=true. If refused, leave the draft as it is."}),
        json::optional("font_path", &Tune::font_path,
                       {.doc = "Import an absolute local TTF/OTF file into this draft. Its bytes "
                               "are retained across restarts."}),
        json::optional("note", &Tune::note,
                       {.doc = "Brief observable issue or user instruction that motivated this "
                               "edit (max 320 characters)."}),
        json::required("draft_id", &Tune::draft_id),
        json::required("expected_revision", &Tune::expected_revision,
                       {.doc = "Current revision returned by list_drafts or the last edit."}),
        json::defaulted(
            "changes", &Tune::changes,
            {.doc = "For math strokes use {\"math_writing_style\":\"loose\"} (scratch work) or "
                    "\"neat\" (clean copy).\n"
                    "For overall letter tilt use {\"perturb_theta_sigma\":0.07}. Group objects "
                    "from describe_controls also work inside changes. Null restores a control."}));
}

// The mix of fields selects the reply, which is why none is required: `{}` asks for the group
// names, `group` alone for its fields, and `draft_id` with `group` for the values of that draft,
// at `revision` if one is given. The record declares no dependency between the keys, so a lone
// `revision` has to be handled by the code that reads the struct.
json::Record<Describe> describe(json::Tag<Describe>) {
    return json::record(
        "Describe",
        json::optional("draft_id", &Describe::draft_id,
                       {.doc = "Pass with group to read this saved draft's effective values."}),
        json::optional(
            "revision", &Describe::revision,
            {.doc = "Requires draft_id and group. Omit to read the latest saved revision."}),
        json::optional("group", &Describe::group,
                       {.doc = "Use {} to list group names, or group alone for its fields, units, "
                               "ranges and choices.\n"
                               "Use \"layout\" for line spacing and page geometry, not paper guide "
                               "calibration."}));
}

}  // namespace talvine::mcp::inputs
