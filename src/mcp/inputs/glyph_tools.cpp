/*
 * Describes in JSON the arguments for adjusting placed glyphs and drawings on one page of a saved
 * draft. Nudge is the whole request; it selects glyphs by ID and can carry a NaturalLine for
 * placing a line on a baseline or a Shape for slanting and tapering. Each edit names the revision
 * that its IDs came from, because a later layout may no longer match them. The ranges are given in
 * the texts, so a changed limit must be changed there as well.
 */
#include "mcp/inputs/glyph_tools.hpp"

#include "base/json/record.hpp"
#include "mcp/inputs/rsi_decision.hpp"

namespace talvine::mcp::inputs {

// Both keys are required because a new shape replaces the earlier one as a whole; 0 degrees with
// 100 percent is the neutral pair. At 80 percent, a bottom edge of 100 pixels gets a top edge of
// 80. A shear of 20 degrees over a height of 100 pixels moves one edge against the other by about
// 36 pixels, since tan 20° is about 0.36.
json::Record<Shape> describe(json::Tag<Shape>) {
    return json::record(
        "Shape",
        json::required("shear_degrees", &Shape::shear_degrees,
                       {.doc = "Horizontal shear in degrees, -20..20. Positive displaces the "
                               "bottom to the right."}),
        json::required(
            "top_width_percent", &Shape::top_width_percent,
            {.doc =
                 "Top edge width relative to bottom, 80..120 percent. 100 makes parallel sides."}));
}

// The two points fix the position and direction of the line but not its size, which comes from
// scale_percent alone. If the text is 300 pixels wide at 100 percent and the points are 500 apart,
// 200 pixels stay blank; at 150 percent the text takes 450. Using one scale on adjacent rows keeps
// their letters the same size.
json::Record<NaturalLine> describe(json::Tag<NaturalLine>) {
    return json::record(
        "NaturalLine",
        json::required("start", &NaturalLine::start,
                       {.doc = "Start of the writing baseline in original preview pixels, at the "
                               "selection's left edge."}),
        json::required(
            "end", &NaturalLine::end,
            {.doc =
                 "End of the available baseline, in writing direction. Extra space stays blank."}),
        json::optional("scale_percent", &NaturalLine::scale_percent,
                       {.doc = "Uniform size relative to the source layout, 50..200 (default 100). "
                               "Reuse the same value on adjacent rows."}));
}

// The texts keep place_center, natural_line and target_quad apart from other geometry changes,
// since each sets the position in its own way. The offsets dx and dy are absolute: sending dx=5
// twice leaves the glyph 5 pixels from its origin, not 10. Opacities multiply, so a local 50 under
// a draft-wide 80 gives 40 percent. With three ids, expected_texts needs three strings in the same
// order. In the sidebar example for target_quad, the block's top edge runs from the field's bottom
// left to its top left, so the writing goes upward.
json::Record<Nudge> describe(json::Tag<Nudge>) {
    return json::record(
        "Nudge",
        json::optional("rsi_decision_id", &Nudge::rsi_decision_id, {.doc = kRsiDecisionDoc}),
        json::optional("note", &Nudge::note,
                       {.doc = "Optional short user feedback or observable reason to retain with "
                               "this revision."}),
        json::required("draft_id", &Nudge::draft_id),
        json::required(
            "expected_revision", &Nudge::expected_revision,
            {.doc = "Use the revision returned by the layout that supplied these IDs. On conflict, "
                    "read the latest layout and locate the intended text again."}),
        json::required("section", &Nudge::section),
        json::required("page", &Nudge::page, {.usize = true}),
        json::required(
            "ids", &Nudge::ids,
            {.doc = "Up to 32 glyph IDs from preview_handwriting(view=\"layout\") on this page."}),
        json::defaulted("whole_drawing", &Nudge::whole_drawing,
                        {.doc = "Move one complete drawing by its native diagram ID or raster "
                                "illustration parent ID. Use\n"
                                "place_center to translate the current outline and all labels "
                                "together, or target_quad to\n"
                                "map the original drawing into exact image corners. Supply only "
                                "one of these adjustments."}),
        json::optional(
            "expected_texts", &Nudge::expected_texts,
            {.doc = "For a named text target, send its intended glyph text in ids order (one exact "
                    "string per ID). A mismatch rejects the whole edit. For repeated text, use "
                    "nearby words or position to select the occurrence."}),
        json::optional("place_center", &Nudge::place_center,
                       {.doc = "Move this selection as a group so its mean glyph center lands at "
                               "[x,y] on the preview. Use separately from dx, dy and shape."}),
        json::optional("natural_line", &Nudge::natural_line,
                       {.doc = "Place one source line along a worksheet baseline, preserving "
                               "letter proportions, spacing, and baseline offsets in paper space. "
                               "Use separately from other geometry changes."}),
        json::optional(
            "target_quad", &Nudge::target_quad,
            {.doc = "Exact stretch to the original block's TL,TR,BR,BL image destinations (for a "
                    "90° counterclockwise sidebar: BL,TL,TR,BR of the field). Use only for "
                    "intentional four-corner warping. Replaces prior geometry."}),
        json::optional("dx", &Nudge::dx,
                       {.doc = "Absolute offsets in pixels from the original glyph position. "
                               "Omitted fields retain their values."}),
        json::optional("dy", &Nudge::dy),
        json::optional("scale", &Nudge::scale, {.doc = "Percent of original size, 50..200."}),
        json::optional("angle", &Nudge::angle,
                       {.doc = "Clockwise rotation in degrees, -45..45 (engine coordinates)."}),
        json::optional("opacity", &Nudge::opacity,
                       {.doc = "For text glyphs, a local multiplier of the draft-wide ink opacity, "
                               "0..100 percent. 100 adds no fading, 0 hides the glyph. This cannot "
                               "exceed the global opacity."}),
        json::optional("opacity_ramp", &Nudge::opacity_ramp,
                       {.doc = "Optional gradual fade within each selected glyph or diagram. Two "
                               "[height %, opacity multiplier %]\n"
                               "anchors in the unrotated glyph, top to bottom. Both coordinates "
                               "are 0..100; heights must increase.\n"
                               "Values extend beyond the ends. Example [[0,65],[60,100]] preserves "
                               "the bottom 40%.\n"
                               "Multiplies opacity. Pass [[0,100],[100,100]] to clear."}),
        json::optional("thickness", &Nudge::thickness,
                       {.doc = "Stroke weight delta in pixels, -2..2, in 0.1 px steps."}),
        json::optional("softness", &Nudge::softness,
                       {.doc = "Edge softness delta in pixels, -2..2, in 0.1 px steps."}),
        json::optional(
            "color", &Nudge::color,
            {.doc = "Local RGB ink, \"#RRGGBB\". Use \"inherit\" to restore the original ink."}),
        json::optional("shape", &Nudge::shape,
                       {.doc = "Optional residual glyph shape in paper space. Replaces prior "
                               "shape; 0 degrees and 100 percent resets."}));
}

}  // namespace talvine::mcp::inputs
