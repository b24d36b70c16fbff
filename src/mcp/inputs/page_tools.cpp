/*
 * Tells the JSON layer what requests to preview, annotate and export pages look like: which key
 * fills which member, which keys may be missing, and what text explains them to the calling model.
 * Each describe overload is picked by its json::Tag argument and returns a description without
 * touching a draft or page. The two enumeration overloads supply the names used by the view and
 * format keys. Rules that tie several keys together are expressed as wording, while the declared
 * numeric limits concern single values.
 */
#include "mcp/inputs/page_tools.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::inputs {

// These names are what a client writes in the view key, so renaming one changes the tool's
// interface. Review is the first enumerator, so a value-initialized PreviewView would be Review
// and not the documented default, Image; the member is optional for that reason to matter.
json::Enumeration<PreviewView> describe(json::Tag<PreviewView>) {
    return json::enumeration<PreviewView>("PreviewView", {{PreviewView::Review, "review"},
                                                          {PreviewView::Paper, "paper"},
                                                          {PreviewView::Image, "image"},
                                                          {PreviewView::Layout, "layout"}});
}

// Only draft_id is required. The optional keys fill std::optional members, which keeps "not sent"
// apart from a real value: export_blur_px of 0 asks for the original finish, while an absent key
// asks for no finish preview. For view, the absent state stands for Image, and whoever reads the
// struct has to apply that default. The fresh flag has no such third state and is simply false
// when left out.
json::Record<Preview> describe(json::Tag<Preview>) {
    // Several keys only make sense together. For example, previous_region goes with view "review",
    // region and compare_revision, whereas before_review_id needs the same view and
    // compare_revision but no region. The text of offset also documents limit, which has none of
    // its own, so keep the two adjacent and change the stated default of 12 and maximum of 32
    // there. The usize option marks the keys whose members are std::size_t: offset, limit and
    // page; revision and section are 32-bit.
    return json::record(
        "Preview",
        json::optional(
            "rsi_task_id", &Preview::rsi_task_id,
            {.doc =
                 "File a replayable evidence receipt for this active task and explicit revision."}),
        json::optional("export_blur_px", &Preview::export_blur_px,
                       {.doc = "In image view, explicitly preview the ZIP PNG finish at the same "
                               "native dimensions.\n"
                               "Gaussian sigma in output pixels (0..2). Use 0 for the original. "
                               "Add region to see a 1:1 detail.",
                        .min = 0,
                        .max = 2}),
        json::optional(
            "export_blur_gradient", &Preview::export_blur_gradient,
            {.doc = "In image view, use instead of export_blur_px for a gradual change of focus.\n"
                    "Anchors are relative to the full output, including when requesting a native "
                    "crop."}),
        json::optional(
            "compare_revision", &Preview::compare_revision,
            {.doc =
                 "In review, compare with an earlier revision. Omit region for stored, data-only "
                 "evidence (offset/limit paginate edits). With region, render paired crops."}),
        json::optional("before_review_id", &Preview::before_review_id,
                       {.doc = "Pin the earlier stored full-page check by ID. Requires view=review "
                               "and compare_revision, without a region. The check must belong to "
                               "that earlier revision, draft, section and page."}),
        json::optional(
            "region", &Preview::region,
            {.doc = "3..32 vertices in native output image pixels, origin top left. Layout selects "
                    "glyph centers. Review measures the polygon and shows its bounding crop."}),
        json::optional("previous_region", &Preview::previous_region,
                       {.doc = "With review, region and compare_revision, mark the original "
                               "position of moved content. The crop covers both polygons; "
                               "differences outside their union cover the rest of the page."}),
        json::optional(
            "illustrations_only", &Preview::illustrations_only,
            {.doc = "In layout view, only return raster illustration outlines and isolated "
                    "details. Omit for generated circuitikz: its labels and lines are one glyph."}),
        json::optional("drawings_only", &Preview::drawings_only,
                       {.doc = "Layout: whole drawings only, including native diagrams and raster "
                               "illustration roots."}),
        json::optional("view", &Preview::view,
                       {.doc = "\"image\" (default), \"paper\" for saved stationery, \"layout\" "
                               "for glyph geometry, or \"review\" for appearance evidence.\n"
                               "For a hand-drawn diagram, compare its lines with nearby writing in "
                               "a small review region at the same zoom."}),
        json::defaulted("fresh", &Preview::fresh,
                        {.doc = "For image (the default): render the page again instead of reusing "
                                "its cached PNG,\n"
                                "e.g. after replacing a configured font file. Does not change the "
                                "draft or file a review."}),
        json::optional(
            "offset", &Preview::offset,
            {.doc = "Layout mode: start index and number of glyphs (default 12, max 32).",
             .usize = true}),
        json::optional("limit", &Preview::limit, {.usize = true}),
        json::required("draft_id", &Preview::draft_id),
        json::optional("revision", &Preview::revision),
        json::optional("section", &Preview::section,
                       {.doc = "Section number (one-based). Defaults to the first section."}),
        json::optional("page", &Preview::page,
                       {.doc = "Page within the section (one-based). Defaults to its first page.",
                        .usize = true}));
}

// All four keys are required. That matters most for origin: the struct value-initializes it, but
// the caller must still say whether the text quotes the user or is the model's own reading. The
// 320-character limit is conveyed through the description, not through a length option on the key.
json::Record<ReviewFeedback> describe(json::Tag<ReviewFeedback>) {
    return json::record(
        "ReviewFeedback", json::required("draft_id", &ReviewFeedback::draft_id),
        json::required("review_id", &ReviewFeedback::review_id),
        json::required("origin", &ReviewFeedback::origin,
                       {.doc = "user_quote is reserved for the user's actual words; use "
                               "model_observation for your interpretation."}),
        json::required("text", &ReviewFeedback::text,
                       {.doc = "Short, page-specific feedback, up to 320 characters."}));
}

// A request without a format means Pdf, so a client that wants page PNGs has to send "zip".
json::Enumeration<Format> describe(json::Tag<Format>) {
    return json::enumeration<Format>("Format", {{Format::Pdf, "pdf"}, {Format::Zip, "zip"}});
}

// Only draft_id is required. With rsi_task_id set, revision can be left out to follow the task's
// selection; if both are sent, they must agree. The two blur keys are alternatives for ZIP output,
// one uniform and one varying between two anchors. For export_blur_px the bounds are declared as
// well as described: 1.5 is in range, 2.5 is not.
json::Record<Export> describe(json::Tag<Export>) {
    // The 512 KiB limit of include_file counts raw bytes: 524,288 bytes become 699,052 characters
    // in base64, so the response can be about a third larger than the limit suggests. For
    // applied_experience_ids, an absent key and [] are different answers, which is why it is
    // optional and not defaulted to an empty list.
    return json::record(
        "Export", json::required("draft_id", &Export::draft_id),
        json::optional("rsi_task_id", &Export::rsi_task_id,
                       {.doc = "For an RSI delivery, use the task ID from export_arguments. The "
                               "task must have a selection.\n"
                               "Omit revision to use that selection automatically. A supplied "
                               "revision must match it."}),
        json::optional("revision", &Export::revision),
        json::optional("format", &Export::format,
                       {.doc = "PDF includes the paper. ZIP contains page PNGs and respects the "
                               "transparent_background ink control."}),
        json::optional("export_blur_px", &Export::export_blur_px,
                       {.doc = "ZIP only. Gaussian blur sigma in original image pixels, 0..2 "
                               "(default 0). Softens the whole finished page, including "
                               "photographed paper, for this export only.",
                        .min = 0,
                        .max = 2}),
        json::optional("export_blur_gradient", &Export::export_blur_gradient,
                       {.doc = "ZIP PNGs: two focus anchors on the full page, with normalized x/y "
                               "(0..1) and sigma_px (0..2).\n"
                               "Use instead of export_blur_px. Strength varies along the line and "
                               "holds constant past each end."}),
        json::defaulted("include_file", &Export::include_file,
                        {.doc = "Include the exported bytes as an embedded MCP resource for "
                                "clients that can offer attachments.\n"
                                "Up to 512 KiB before base64 encoding. Larger files stay available "
                                "at the returned server path."}),
        json::optional(
            "applied_experience_ids", &Export::applied_experience_ids,
            {.doc = "Optional host report: list only active homework experience IDs whose advice "
                    "you actually used\n"
                    "in this delivered revision (at most 16). Search results alone do not count.\n"
                    "Omit if not reporting, or pass [] to report that none were used. Do not "
                    "search just to fill this field."}));
}

}  // namespace talvine::mcp::inputs
