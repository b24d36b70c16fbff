/*
 * Maps the argument structs of the draft tools to JSON: each describe overload returns a
 * descriptor that ties a JSON key to a struct member or an enumerator to a string, often with text
 * for the caller. The tag parameter is unnamed because only its type matters; it selects the
 * overload. The descriptors build on each other through the member types: Read holds a ReadView
 * and a ReviewPage, and ReviewPage holds LastPage. The functions share no state, so they can be
 * called in any order. Rules that join several keys are worded in the texts, not built into the
 * structure of the records.
 */
#include "mcp/inputs/draft_tools.hpp"

#include "base/json/record.hpp"
#include "mcp/inputs/rsi_decision.hpp"

namespace talvine::mcp::inputs {

// The two keys are separate ways to page: offset counts rows, while before_draft_id continues from
// the value that the previous response gave. List can hold both at once, so the rule that they
// exclude each other is carried by the text alone. The member offset is a std::optional, which
// keeps an omitted key distinct from an explicit 0; the default of 0 appears only in the text.
json::Record<List> describe(json::Tag<List>) {
    return json::record(
        "List",
        json::optional("offset", &List::offset,
                       {.doc = "Rows to skip in creation order. Omit with before_draft_id. The "
                               "response echoes this skip count (default 0)."}),
        json::optional("before_draft_id", &List::before_draft_id,
                       {.doc = "For the next page, pass the exact next_before_draft_id returned by "
                               "list_drafts."}));
}

// These strings are the words that callers send, so changing one changes the tool's interface. The
// texts of Read and Save also quote some of them, such as view=review and view=source, and must
// change with them. A new enumerator needs its own pair here, and the compiler does not check that
// the list is complete. No default is marked: Read::view is optional and its text names excerpt.
json::Enumeration<ReadView> describe(json::Tag<ReadView>) {
    return json::enumeration<ReadView>("ReadView", {{ReadView::Review, "review"},
                                                    {ReadView::Trajectory, "trajectory"},
                                                    {ReadView::Excerpt, "excerpt"},
                                                    {ReadView::Summary, "summary"},
                                                    {ReadView::Source, "source"}});
}

// An enumeration with one value lets ReviewPage accept the word "last" without accepting strings
// in general, which a std::string alternative would do.
json::Enumeration<LastPage> describe(json::Tag<LastPage>) {
    return json::enumeration<LastPage>("LastPage", {{LastPage::Last, "last"}});
}

// Only the name is passed, since the alternatives come from the variant type itself. Untagged
// means that the value carries no label saying which alternative it is: 3 stands for the page
// number and "last" for LastPage. This works because one is a JSON number and the other a JSON
// string; a further alternative must be just as easy to tell apart.
json::Choice<ReviewPage> describe(json::Tag<ReviewPage>) {
    return json::untagged<ReviewPage>("ReviewPage");
}

// One flat record serves all the views, so only draft_id is required and the view decides what the
// other keys mean. A limit of 50 is 50 events in a trajectory but 50 characters in a text view,
// and an omitted section is the whole draft in the first and section 1 in the second. These
// members must therefore stay optional, because a single default set here could not fit both.
// Offsets in text views count Unicode characters, not bytes: an offset of 2 into `输入 / 输出` skips
// two characters, which take six bytes in UTF-8.
json::Record<Read> describe(json::Tag<Read>) {
    return json::record(
        "Read",
        json::optional("page", &Read::page,
                       {.doc = "With view=review, retrieve the most recently recorded full-page "
                               "measurement at this one-based\n"
                               "page, or \"last\" to paginate the selected section at the same "
                               "revision. With \"last\" or before_text,\n"
                               "specify the section containing the requested body in a "
                               "multi-section draft. Omit review_id."}),
        json::optional("before_text", &Read::before_text,
                       {.doc = "For a page review just before an addition: an exact, distinctive "
                               "fragment of the added Markdown.\n"
                               "Uses the revision immediately before its unique introduction; "
                               "repeated introductions are ambiguous. Omit revision."}),
        json::optional("review_id", &Read::review_id,
                       {.doc = "With view=review, retrieve one immutable measurement and its "
                               "attributed feedback by ID instead of page."}),
        json::optional("cursor", &Read::cursor,
                       {.doc = "With trajectory, pass next_cursor to continue the same snapshot, "
                               "including its filters. Omit offset."}),
        json::optional("feedback_origin", &Read::feedback_origin,
                       {.doc = "With trajectory, return only annotations from this source."}),
        json::optional("view", &Read::view,
                       {.doc = "Default excerpt omits inline image bytes; summary omits text; "
                               "source reads exact Markdown.\n"
                               "In text views, style is the creation style and controls contains "
                               "revision overrides.\n"
                               "For effective math_writing_style use "
                               "describe_controls(group=\"typography\", draft_id, revision)."}),
        json::required("draft_id", &Read::draft_id),
        json::optional("revision", &Read::revision, {.doc = "Omit for latest."}),
        json::optional(
            "section", &Read::section,
            {.doc = "One-based. In trajectory, select events attributed to this section; omit for "
                    "the whole draft, including global edits. Text views default to section 1."}),
        json::optional(
            "offset", &Read::offset,
            {.doc =
                 "Trajectory: matching events to skip. Text views: Unicode characters to skip."}),
        json::optional("limit", &Read::limit,
                       {.doc = "Trajectory: 1..50 matching events (default 12). Text views: "
                               "1..4000 characters (default 1000)."}));
}

// One record covers three actions. Without draft_id it creates a draft, with draft_id but no
// section it appends, and with both it edits that section. That is why expected_revision is
// optional here although an update needs it: a new draft has no revision to name. An omitted
// tex_packages and an empty one mean different things, so the key must not be given an empty
// default. Adjacent string literals are joined with nothing between them, so each piece of text
// needs its own trailing space or \n. In paper_guides, guides for rows 0 and 2 leave row 1 to be
// interpolated between them.
json::Record<Save> describe(json::Tag<Save>) {
    return json::record(
        "Save", json::optional("rsi_decision_id", &Save::rsi_decision_id, {.doc = kRsiDecisionDoc}),
        json::optional(
            "paper_path", &Save::paper_path,
            {.doc =
                 "Optional absolute path to an image file readable on the computer running "
                 "Talvine. Imports and aligns the paper once.\n"
                 "A chat attachment or URL alone is not a file path. If the client cannot transfer "
                 "the photo to that computer, explain this instead of guessing a path.\n"
                 "Use with the default plain preset. All revisions share the saved image."}),
        json::optional("paper_mode", &Save::paper_mode,
                       {.doc = "When asked to write on the supplied sheet, pass its original file "
                               "as paper_path and use photo (default).\n"
                               "Keep the header, rulings and perspective even for PDF export. Use "
                               "flatten for a requested straightened sheet;\n"
                               "recreate a blank template only when requested."}),
        json::optional(
            "paper_scene", &Save::paper_scene,
            {.doc =
                 "Workflow for an imported background. Choose artwork for a designed composition,\n"
                 "clean_notes for an ordinary flat note, or photographed to match the original\n"
                 "perspective, light and focus. Omit to use the measured paper. Independent of "
                 "paper_mode."}),
        json::optional(
            "paper_guides", &Save::paper_guides,
            {.doc = "Optional photo-space baselines overriding auto detection. Cover the writing "
                    "area with 2..32 guides, first writable baseline row 0. On photographed ruled "
                    "paper measure each visible writable line when possible. Keep the actual row "
                    "numbers for skipped lines; their positions are interpolated."}),
        json::required(
            "markdown", &Save::markdown,
            {.doc =
                 "Original Markdown of just this section. A new section starts on a fresh page.\n"
                 "When editing an imported section with source_format=engine, pass its complete "
                 "engine source\n"
                 "from read_section(view=source), keeping native notation and image payloads "
                 "intact. Its saved format is retained.\n"
                 "In prose, put a space on both sides of `/` when it separates terms, as in `输入 "
                 "/ 输出` or `input / output`.\n"
                 "For a stacked fraction, write `1/2` or `a/b` with no spaces around `/`.\n"
                 "For a new labeled diagram use native source, for example:\n"
                 "\\begin{circuitikz}[flowchart]\n"
                 "\\draw (0,0) node[rectangle]{B1}; \\draw (0,-2) node[diamond]{B2};\n"
                 "\\draw[->] (0,0) -- (0,-2); \\end{circuitikz}\n"
                 "Embedded images remain intact in the source. Pages render them as hand-drawn "
                 "outlines without their original colors.\n"
                 "If color matters, explain this and offer a preview. Keep the image in the text "
                 "rather than using it as the paper."}),
        json::optional(
            "draft_id", &Save::draft_id,
            {.doc = "Omit to create a draft. Supply the returned ID to append or edit."}),
        json::optional("expected_revision", &Save::expected_revision,
                       {.doc = "Required when updating an existing draft."}),
        json::optional("section", &Save::section, {.doc = "One-based. Omit to append."}),
        json::optional("title", &Save::title, {.doc = "Set only on creation."}),
        json::optional(
            "tex_packages", &Save::tex_packages,
            {.doc =
                 "Creation only. Omit for default built-ins or use [] to disable TeX extensions.\n"
                 "An explicit list replaces the defaults and is applied in order (later rules "
                 "win).\n"
                 "Use built-in IDs from list_tex_packages, or {\"custom\":\"id\"} for a package "
                 "the user\n"
                 "selects from their configured file. The definitions are fixed for this draft.",
             .max_len = 32}),
        json::optional("style", &Save::style,
                       {.doc = "For homework, including text alone, set homework=true. Omit font "
                               "to use the bundled 松风手写体.ttf\n"
                               "when available. Honor a named font, and use "
                               "relaxed_handwriting=false for steadier letters if requested.\n"
                               "Set only on creation."}));
}

// Unlike in Save, the draft, revision and section are required, because a replacement needs text
// that already exists. The zeros in the struct are thus initial values, not defaults for a caller.
// The match on old_text is stricter than a search for whole lines: if one line is `ab` and another
// is `cab`, then `ab` occurs twice and is ambiguous. An omitted retry_plain needs no state of its
// own, so a plain bool that starts as false is enough.
json::Record<ReplaceText> describe(json::Tag<ReplaceText>) {
    return json::record(
        "ReplaceText",
        json::optional("rsi_decision_id", &ReplaceText::rsi_decision_id, {.doc = kRsiDecisionDoc}),
        json::required("draft_id", &ReplaceText::draft_id),
        json::required("expected_revision", &ReplaceText::expected_revision),
        json::required("section", &ReplaceText::section),
        json::required(
            "old_text", &ReplaceText::old_text,
            {.doc = "Exact whole line (normally 1–160 characters). A second occurrence anywhere in "
                    "the section source, even within another line, is ambiguous."}),
        json::required("new_text", &ReplaceText::new_text,
                       {.doc = "Different whole line. Normally use 1–160 letters (including Han "
                               "characters), digits or interior ASCII spaces."}),
        json::defaulted("retry_plain", &ReplaceText::retry_plain,
                        {.doc = "Set true on a suggested retry for a long line or ordinary "
                                "punctuation. Uses stored source and preserves image data."}));
}

}  // namespace talvine::mcp::inputs
