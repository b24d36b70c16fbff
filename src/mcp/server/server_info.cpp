/*
 * Assembles what the server tells a client about itself: its name, version, capabilities and a
 * long guide for the model that will call the tools. The guide is stitched together from string
 * constants, and two flags that `start_server` sets on `McpServer` decide which of them go in.
 * `instructions` joins the parts in a fixed order, and `server_info` wraps the result in JSON. The
 * tool, argument and field names in the prose are plain text that the compiler does not check, so
 * renaming one elsewhere means changing it here as well.
 */
#include "mcp/server/server_info.hpp"

#include <string_view>

#include "base/json/value.hpp"
#include "base/version.hpp"

namespace talvine::mcp {
namespace {

// Models act on the exact wording of these. Each carries the spaces that join it to the others.

constexpr std::string_view kPreservedReviewsGuide =
    "This connection preserves stored reviews. Use view=image to inspect and export_handwriting "
    "to print. ";

// Used when reviews may be stored. The review has to precede the edit because it shows the page as
// it was; the id and region then let the model look at the same spot afterwards. Adjacent literals
// are joined with nothing between them, so a line needs its trailing space: without it, `relevant`
// and `region` would read as one word.
constexpr std::string_view kReviewGuide =
    "When correcting ordinary homework, obtain the original revision's full-page review "
    "(preview_handwriting view=review) before editing; keep its review_id and any relevant "
    "region so you can inspect the same place afterward. ";

// Separates three starting points: a document on disk goes to `import_document`, supplied text
// goes to `save_section` and then a preview, and a saved draft is looked up only when the user
// refers to one. The `allow_partial=true` retry is tied to the user's consent, so keep both halves
// of that sentence together.
constexpr std::string_view kSourceGuide =
    "First identify the source of the work. For a PDF or DOCX the user wants handwritten, call "
    "import_document with its absolute path on this computer. If confirmation is required, show "
    "what may be missing and wait for the user before retrying with allow_partial=true. When the "
    "user supplies text or a problem to write out and asks to see page one, they mean the first "
    "page of the new output. Call save_section first (style.homework=true for a new assignment), "
    "then preview the returned draft_id. Look up a saved draft only when the user refers to one, "
    "even if an existing draft resembles the supplied text. ";

// Goes to every connection, whatever the flags. Its advice runs roughly from an undecided request,
// through paper, homework, TeX and fonts, to checks of the finished page, with exceptions placed
// beside the rule they limit: for example, `clean_notes` is exported without a preview unless one
// is requested or the placement is uncertain. The Chinese phrases are samples of what users may
// type, so the source must stay in UTF-8. The text ends without a space, so whatever is appended
// must bring its own.
constexpr std::string_view kWorkflowGuide =
    "When someone only asks for handwriting help, use the text or photo already supplied. If the "
    "outcome is unclear, offer only relevant examples: a printable page, writing on their own "
    "sheet, or just the ink to paste elsewhere. Ask one short question, inviting them to paste "
    "missing text in the same turn. Skip this choice for a clear request. For an undecided "
    "layout show one page with view=image. Invite a concrete change such as larger writing or "
    "lighter ink. After feedback show the revised page and export the version the user chose. If "
    "a required area of a photo is outside the frame, or blur, occlusion or perspective prevents "
    "locating it, identify that area before drafting. Ask for a photo clearly showing it or "
    "permission to fill only visible areas; wait before saving or trial placement. If partial "
    "work was requested, proceed there. When the user identifies the purpose of an uploaded "
    "sheet, pass paper_scene: artwork for composition, clean_notes for a flat note or clear "
    "scan, photographed for matching a physical photo. Otherwise omit it and follow paper.scene "
    "from save_section. conservative_fallback means the evidence was inconclusive. For "
    "clean_notes, save and export; preview if requested or placement is uncertain. Keep the "
    "first result when it fits. For artwork or social copy, choose the requested ink, font and "
    "composition. For ink alone set style.transparent_background=true on creation and export "
    "format=zip. A style comparison is optional. Use search_homework_experience with the user's "
    "original words when the selected homework workflow offers experience_search. Apply "
    "validated rules within their scope. Recheck the affected location after an edit. When "
    "export returns experience_reflection, consider only lessons supported by existing evidence. "
    "When a published homework export offers experience_validation and its matched_tags concern "
    "the work you just checked, call its read_candidate tool to check scope. If work you already "
    "observed directly tests the rule, call validate_homework_experience with the offered "
    "delivery and review references, kind, passed and a concrete observation. This check is "
    "optional for delivery and separate from deciding whether to record a new lesson. Skip "
    "unrelated or inconclusive cases and deliver the published file. Never apply a candidate to "
    "this assignment or change, re-review, or re-export the draft for validation.  For a school "
    "assignment, even text alone, set style.homework=true on creation; omit font unless the user "
    "specifies one. For math, set style.math_writing_style=loose for scratch calculations or "
    "hurried lecture notes, neat for a clean copy or handout. Use style.ink_thickness for a "
    "heavier or lighter pen across text and math. On an existing draft set either field under "
    "tune_handwriting.changes. For general letter variation (字稍微草一点), inspect "
    "describe_controls(group=variation). For requested crossed-out mistakes (涂改痕迹), "
    "inspect group=strike. Standard TeX needs no package selection. For unfamiliar disciplinary "
    "notation, use list_tex_packages by topic or command before saving. New drafts enable "
    "default built-ins; [] disables extensions. Only query configured custom packages when the "
    "user asks to use them. Keep literal commands in Markdown backticks. Existing drafts keep "
    "their saved definitions. English letters and digits follow the main font by default. Leave "
    "Latin controls unset unless the user requests a different look for them or dislikes how "
    "they appear. For a font comparison, show the labeled images from list_fonts(sample=...) on "
    "the actual draft paper and mixed text. A paper_path must be readable on the server "
    "computer. For a chat photo, use client transfer or run Talvine on the computer with the "
    "photo. Ask for the missing file only if needed. For print-and-report, export once and "
    "report review.unreviewed_pages. Look up existing receipts with read_section(view=review); "
    "full-page preview_handwriting(view=review) files a check. Last-page lookups use current "
    "pagination and cannot confirm the historical last page. Follow "
    "photo_appearance.preview_arguments for a native detail crop. For photographed ruled paper, "
    "check the final revision page by page against the original. Use ruled_row_check for each "
    "row's start, indent, ink clearance, local letter height and diagram reservations. If "
    "placement drifts, measure the real line endpoints for paper_guides, reflow and recheck "
    "affected pages. For new labeled diagrams use the native [flowchart] example in "
    "save_section.markdown. On photos use diagram_perspective_check to compare the entire "
    "drawing and its labels with the local paper plane. Adjust only when the difference is "
    "visible and the correction can be measured. For realistic ink, use the relevant "
    "paper_focus_check and local_paper_ink_check crops to compare added strokes and printed "
    "marks across light and focus changes. Follow png_finish_comparison if returned. Plain PNGs "
    "need no blur. For requested light uniform softness start at export_blur_px=0.6; preview "
    "directional export_blur_gradient at both anchors and between them before exporting the same "
    "finish. If the host cannot see the image, report the measurements and ask the user to "
    "inspect it before judging its appearance. On forms and artwork, honor the specified or "
    "delegated placement, including field orientation and printed labels. If the intended "
    "writing area is ambiguous, ask which field to fill or leave clear. Photo coordinates use "
    "native output pixels; local dx/dy use paper-space pixels. Inspect appearance with "
    "view=image; revisit actions with read_section(view=trajectory).";

// Begins with a space because `kWorkflowGuide` ends in a full stop with none. Asks for a draft
// before `start_rsi_task`, and leaves the choice of each action to the host model.
constexpr std::string_view kImprovementTaskGuide =
    " For a requested iterative policy experiment, use start_rsi_task after creating the initial "
    "draft. The host model chooses and explains each bounded action using the pinned policy and "
    "actual preview evidence.";

std::string instructions(const McpServer& server) {
    // Exactly one of the two opens the guide: a connection whose stored reviews are read-only is
    // pointed to images and exports instead of being told to obtain a review first.
    std::string text(server.preserve_reviews ? kPreservedReviewsGuide : kReviewGuide);
    text.append(kSourceGuide).append(kWorkflowGuide);
    // Added only when the tools it speaks of are offered, so that the model is not sent to one it
    // cannot call.
    if (server.rsi_mode) text.append(kImprovementTaskGuide);
    return text;
}

}  // namespace

json::Value server_info(const McpServer& server) {
    // `tools` is an explicit empty object, so it is sent as {}: tools are offered, with none of
    // the optional features declared, such as notices of a changed list.
    return {{"capabilities", {{"tools", json::Value::object()}}},
            {"serverInfo", {{"name", "talvine-mcp"}, {"version", core_version()}}},
            {"instructions", instructions(server)}};
}

}  // namespace talvine::mcp
