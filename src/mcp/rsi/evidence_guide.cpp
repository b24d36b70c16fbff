/*
 * Assembles a JSON object of named checks from fixed texts. Each check function fills one `Check`,
 * using small helpers that compose its tool calls, and `to_json` turns it into the object that the
 * host reads. `evidence_guide` chooses by version: the first has its own wording for focus and
 * contrast and lacks the formula and mixed content checks. The versions share all the other
 * functions, so an edit to one of those changes the guide of both.
 */
#include "mcp/rsi/evidence_guide.hpp"

#include <string_view>
#include <vector>

#include "base/json/record.hpp"
#include "base/json/value.hpp"

namespace talvine::mcp::rsi::policy {
namespace {

// The calls in the checks carry no draft, revision or task ID, so this text has to tell the host
// to add them. Both versions send it.
constexpr std::string_view kUse =
    "Choose checks that address the user's objective. Add draft_id and the exact candidate "
    "revision to every call. For page views, set the actual one-based section and page. For "
    "region_from, copy the indicated native-pixel polygon into arguments.region. Attach "
    "rsi_task_id to previews when a task-bound evidence receipt is needed.";

constexpr std::string_view kToolDesign = "docs/mcp/tool-design.md";

// One entry of the guide. The string views own no text and rely on literals, which live as long as
// the program; a view of a string put together in a check function would dangle once that function
// returns.
struct Check {
    /// In the order in which to make them.
    std::vector<json::Value> calls;
    // What to look at in the results of the calls, and what to compare it with.
    std::string_view inspect;
    // What the calls cannot settle, so that the host does not take a passed check for more than it
    // shows.
    std::string_view limits;
    /// The notes and the code behind the check, from the root of the repository.
    std::vector<std::string_view> sources;
};

// Not called by name here: putting a `Check` into a `json::Value` in `evidence_guide` finds it
// through its argument types, so its name and signature have to stay.
void to_json(json::Value& out, const Check& check) {
    out = {{"calls", check.calls},
           {"inspect", check.inspect},
           {"limits", check.limits},
           {"sources", check.sources}};
}

json::Value call(std::string_view tool, json::Value arguments) {
    return {{"tool", tool}, {"arguments", std::move(arguments)}};
}

json::Value preview(json::Value arguments) {
    return call("preview_handwriting", std::move(arguments));
}

/// A call to which the host adds a polygon.
json::Value in_region(json::Value tool_call, std::string_view region_from) {
    // Goes beside `tool` and `arguments`, not inside the arguments, because it describes in words
    // where the polygon is to come from. The host puts the polygon itself into `arguments.region`,
    // as `kUse` says.
    tool_call["region_from"] = region_from;
    return tool_call;
}

// Shared by the table, diagram, formula and mixed content checks, so a change to the view or to
// the blur of 0 reaches all four.
json::Value clear_crop(std::string_view region_from) {
    return in_region(preview({{"view", "image"}, {"export_blur_px", 0}}), region_from);
}

// Fetches only a first piece of the source, from section 1 as written. The table check tells the
// host to follow `next_offset` for the rest.
json::Value source_text() {
    return call("read_section", {{"view", "source"}, {"section", 1}, {"limit", 4000}});
}

// The calls go from the bare sheet through the computed positions to the finished page, because
// the check compares all three. The layout comes in pieces: this call asks for 32 entries from
// offset 0, and the text sends the host on with `next_offset`.
Check paper_and_rulings() {
    // Lying on a ruling and lying on the right one are separate questions. An entry meant for row
    // 5 can sit exactly on the ruling of row 6, so assigned rows are counted from the first
    // writable ruling.
    return {
        .calls = {preview({{"view", "paper"}}),
                  preview({{"view", "layout"}, {"offset", 0}, {"limit", 32}}),
                  preview({{"view", "image"}})},
        .inspect =
            "Match the supplied sheet's header, margins and perspective. Compare the actual ink to "
            "visible writable rulings at the left, middle and right of occupied rows across the "
            "page. Follow next_offset for later glyphs. For explicitly assigned rows, count from "
            "the first writable ruling and verify each requested entry against its own slot.",
        .limits =
            "A glyph can follow a ruling exactly and still occupy the wrong named row. Paragraph "
            "gaps may be allowed. photo_baseline describes the base layout; inspect "
            "current_photo_quad and rendered ink after local edits. Faint or obscured marks can "
            "leave placement unresolved.",
        .sources = {kToolDesign, "src/mcp/engine/page_layout.cpp"},
    };
}

// Both versions take their calls and sources from here, while `first_focus_and_contrast` replaces
// the other two fields. A change to the calls or sources therefore shows in both versions, and one
// to `inspect` or `limits` only in the later.
Check focus_and_contrast() {
    // The first call looks at the page as a whole and the second at one part of it. If no sample
    // offers a region, the host draws one that takes in both writing and a printed mark, since the
    // ink can only be judged against something printed nearby.
    return {
        .calls = {preview({{"view", "review"}}),
                  in_region(preview({{"view", "review"}}),
                            "A sample's preview_arguments.region in paper_focus_check or "
                            "local_paper_ink_check when available; otherwise a polygon around "
                            "nearby writing and a printed mark.")},
        .inspect =
            "At native scale compare paper, finished ink and nearby printed marks in the upper, "
            "middle and lower occupied regions, and across a visible lateral shadow if present. "
            "Read local edge softness separately from unmarked paper brightness, paper colour and "
            "ink-to-paper contrast. Try a bounded change to new ink where the evidence supports "
            "it; compare the same labelled crops before and after. Examine thin formula strokes, "
            "diagram labels, transitions and a region that was already satisfactory. Keep the "
            "earlier candidate when the change provides no clear benefit.",
        .limits =
            "A dark corner may reflect paper colour, a shadow or sensor exposure. A broad or faint "
            "printed stroke alone does not identify the optical blur of handwriting. Record "
            "clipped highlights, missing nearby reference or uncertain evidence explicitly. "
            "Present before/after crops at the same native scale. A whole-page export finish may "
            "also change original paper pixels.",
        .sources = {"src/mcp/paper/focus.cpp", "src/mcp/review/paper_ink.cpp"},
    };
}

// Asking for page "last" spares the host from knowing the page count. The section is written as 1,
// so the lookup has to be repeated with the number of each requested section.
Check pages_and_delivery() {
    // The export stands last, and its own page count is what gets compared with the task: the
    // last-page lookup may repaginate, so a count noted earlier need not hold for the delivered
    // file.
    return {
        .calls = {call("read_section", {{"view", "review"}, {"section", 1}, {"page", "last"}}),
                  preview({{"view", "image"}}), call("export_handwriting", {{"format", "pdf"}})},
        .inspect =
            "Repeat the last-page lookup for each requested section. Inspect the first and last "
            "required entries, occupied slots, continuation pages and any required page count. At "
            "delivery export the selected_revision and compare the returned draft, revision and "
            "actual page count with the selection and task.",
        .limits =
            "Last-page lookup may repaginate in the current environment. A full-page review "
            "receipt establishes a recorded check. The final PDF and its contents provide the "
            "delivery evidence.",
        .sources = {"src/mcp/README.md", "src/mcp/inputs/page_tools.cpp"},
    };
}

// The source shows which cells were meant and the crop which were drawn, so a value that changed
// between them comes to light only when both are read.
Check table_cells() {
    // If the cells should be 5 and 7 and the text below gives 12, a table that shows 5 and 1 still
    // ends in a correct conclusion. That is why cells are read one at a time, apart from the
    // calculation.
    return {
        .calls = {source_text(), clear_crop("Native polygon enclosing the specific table, its "
                                            "header and the required row and column.")},
        .inspect =
            "For each requested table identify its title or order, column headings and row keys. "
            "Read the required values and units from their individual cells, then check the "
            "calculation outside the table against the brief. Follow next_offset for the rest of "
            "the source.",
        .limits =
            "A correct conclusion, matching row count or well-formed Markdown can coexist with a "
            "wrong displayed cell. Mark an unreadable cell unresolved.",
        .sources = {"src/mcp/inputs/draft_tools.cpp", "src/core/render/glyph/structures/table.cpp"},
    };
}

// A flowchart whose yes and no labels are exchanged has the same number of nodes and arrows as the
// right one. The text therefore has each arrow followed from its source to its head, and the
// layout call serves only to find the drawings.
Check diagram_branches() {
    return {
        .calls = {source_text(),
                  preview({{"view", "layout"}, {"drawings_only", true}, {"limit", 32}}),
                  clear_crop("Native polygon enclosing one complete diagram with its arrows, "
                             "labels and destinations.")},
        .inspect =
            "Check each requested diagram independently. Read every named node. Follow each arrow "
            "from its source through its branch label to the destination at the arrowhead. Compare "
            "direction, label and destination with the brief.",
        .limits =
            "Node and diagram counts cannot identify swapped yes/no branches. A whole-drawing "
            "layout ID locates a diagram; its rendered arrows and labels supply the visual "
            "evidence.",
        .sources = {kToolDesign, "src/core/render/glyph/structures/circuit/flowchart.cpp"},
    };
}

// The crop is to be read before it is compared with the source, so that the expected expression
// does not colour the reading. A correct source proves nothing about what was drawn.
Check formula_rendering() {
    // The region has to reach past the expression on all sides. A tight crop would itself cut off
    // a denominator or a descender, and this would look like a fault in the rendering.
    return {
        .calls = {source_text(),
                  clear_crop("A native crop spanning the whole expression and its nearest writing "
                             "lines, with a margin for descenders and detached marks.")},
        .inspect =
            "Read the expression from the rendered crop before comparing it with the task and "
            "saved source. For each required fraction identify its numerator, bar and denominator. "
            "Check radical extent, indices, signs and units when present. A lost operand, clipped "
            "denominator, raw TeX command or replacement box in a required expression calls for "
            "revision. Cite the visible region and the expected and observed reading, then recheck "
            "the same crop in the candidate selected for export.",
        .limits =
            "Literal TeX in a lesson on notation may be intentional. Alternative equivalent "
            "notation may satisfy the brief. If a sign is unreadable at native scale, record "
            "uncertainty instead of guessing. Correct saved source alone cannot establish that its "
            "rendering survived.",
        .sources = {"src/mcp/markdown/text_service.cpp", "src/core/render/glyph/layout.cpp",
                    "src/mcp/review/preview.cpp"},
    };
}

// Objects are compared with the ruling at both ends because one point cannot show a slope: a table
// that meets the line at its left end and is 10 pixels off at its right end would pass a check of
// the left end alone.
Check mixed_content_projection() {
    return {
        .calls = {preview({{"view", "paper"}}), preview({{"view", "layout"}, {"limit", 32}}),
                  clear_crop("A native polygon enclosing each requested object, adjacent printed "
                             "rulings and its left and right ends.")},
        .inspect =
            "Check body text, a displayed formula, a table, a flowchart and each attached graphic "
            "wherever requested. Compare their intended horizontal anchors with the local "
            "photographed rule at both ends. On tables check header/bottom edges and relative "
            "near/far width. On diagrams trace node boxes and labels; branch arrows may "
            "deliberately point diagonally. For an inserted graphic compare its frame or intended "
            "horizontal axis and check for an unwanted bright rectangle or halo. Follow "
            "next_offset for other objects. Record which object and location could actually be "
            "evaluated.",
        .limits =
            "An equation may rise above its line, a table spans several lines and a drawing can "
            "have intentionally tilted edges. A projected layout quad describes placement. Visible "
            "pixels and adjacent paper references establish the appearance. Single-point agreement "
            "cannot establish direction or perspective.",
        .sources = {kToolDesign, "src/mcp/review/consistency/consistency.cpp",
                    "src/mcp/engine/placement.cpp"},
    };
}

// Starts from the later check and overwrites its two long texts. Both have to be assigned here, as
// a field left out would bring the later wording into the first version.
Check first_focus_and_contrast() {
    Check check = focus_and_contrast();
    check.inspect =
        "At native scale compare handwriting edge softness and darkness with nearby printed marks "
        "at more than one page depth. Check the photographed paper and the finished crop at the "
        "same position.";
    check.limits =
        "Weak lines, shadow, stroke width and different printing inks affect both measures. Record "
        "insufficient local evidence when a reference cannot be distinguished.";
    return check;
}

}  // namespace

// The first version gets five checks. Any other value gets seven and the later focus texts, so a
// version added to the enumeration would share the second one's guide until it is told apart here.
json::Value evidence_guide(EvidenceGuide version) {
    const bool is_first = version == EvidenceGuide::PaperHomework1;
    json::Value checks{
        {"paper_and_rulings", paper_and_rulings()},
        {"focus_and_contrast", is_first ? first_focus_and_contrast() : focus_and_contrast()},
        {"pages_and_delivery", pages_and_delivery()},
        {"table_cells", table_cells()},
        {"diagram_branches", diagram_branches()},
    };
    // Kept out of the first version, whose set of checks must not grow.
    if (!is_first) {
        checks["formula_rendering"] = formula_rendering();
        checks["mixed_content_projection"] = mixed_content_projection();
    }
    return {{"version", json::name_of(version)}, {"use", kUse}, {"checks", std::move(checks)}};
}

}  // namespace talvine::mcp::rsi::policy
