/*
 * Moves, shapes or restyles chosen glyphs on one page of a section. The page is rendered first to
 * learn which glyphs it holds; the request is matched against them, turned into a geometry, and
 * merged into the adjustments already saved for the section. All the work is done on a local map,
 * so an error or a cancellation before the commit leaves the saved edits alone. The order matters:
 * the geometry must be worked out from the saved adjustments before the loop changes them.
 */
#include "mcp/engine/adjustments.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <vector>

#include "base/json/record.hpp"
#include "base/numeric.hpp"
#include "base/utf.hpp"
#include "mcp/drafts/section_text.hpp"
#include "mcp/drafts/writes.hpp"
#include "mcp/engine/glyph_change.hpp"
#include "mcp/engine/render_job.hpp"
#include "mcp/error.hpp"
#include "mcp/paper/metrics.hpp"

namespace talvine::mcp::engine::adjustments {
namespace {

using inputs::Nudge;

constexpr std::size_t kMaxSectionAdjustments = 10'000;

/// The arguments that an edit note keeps, as null when they were not given.
constexpr std::array kNotedArguments{
    "page",  "ids",   "place_center", "natural_line", "target_quad", "dx",       "dy",    "scale",
    "angle", "shape", "opacity",      "opacity_ramp", "thickness",   "softness", "color", "note"};

struct Selection {
    /// In layout order.
    std::vector<LayoutGlyph> glyphs;
    /// The first glyph of each id.
    std::map<std::uint32_t, LayoutGlyph> by_id;
};

Result<Selection> select_glyphs(const Nudge& request, const std::vector<LayoutGlyph>& page) {
    // The list of ids must not be empty, as its first entry is read even when no whole drawing is
    // asked for.
    const std::uint32_t drawing = request.ids.front();
    const auto is_the_drawing = [&](const LayoutGlyph& glyph) {
        return glyph.id == drawing && glyph.is_drawing();
    };
    if (request.whole_drawing && std::ranges::none_of(page, is_the_drawing)) {
        return refuse("Select one native diagram ID or raster illustration parent ID on this page");
    }
    Selection selection;
    for (const LayoutGlyph& glyph : page) {
        const bool named = std::ranges::count(request.ids, glyph.id) != 0;
        // For a whole drawing, the glyphs that name it as their illustration are taken along,
        // though the request did not list them.
        if (named || (request.whole_drawing && glyph.illustration == drawing)) {
            selection.glyphs.push_back(glyph);
            // emplace keeps the entry that is already there, so when an id occurs again, `glyphs`
            // grows but `by_id` does not.
            selection.by_id.emplace(glyph.id, glyph);
        }
    }
    for (const std::uint32_t id : request.ids) {
        // One missing id refuses the whole request rather than adjusting the ids that were found.
        if (!selection.by_id.contains(id)) {
            return refuse("Glyph not on this page; inspect its layout first");
        }
    }
    return selection;
}

/// Guards against ids that were read from the layout of another text.
Result<> check_expected_texts(const Nudge& request, const Selection& selection,
                              std::string_view job_text) {
    if (!request.expected_texts) return {};
    // Both sides are converted to UTF-16, so they are compared in the same units as the text given
    // to source_text.
    const std::u16string text = to_utf16(job_text);
    for (std::size_t index = 0; index < request.ids.size(); ++index) {
        // at() finds every id because select_glyphs has refused those not on the page. The
        // expected texts pair with the ids by position, so there must be at least one for each id.
        const LayoutGlyph& glyph = selection.by_id.at(request.ids[index]);
        const std::u16string expected = to_utf16((*request.expected_texts)[index]);
        // A glyph that belongs to an illustration is refused whatever text was expected for it.
        if (glyph.illustration || source_text(glyph, text) != expected) {
            return refuse(
                fmt::format("Glyph text mismatch at ID {}; read the latest layout and "
                            "locate the intended text before retrying",
                            glyph.id));
        }
    }
    return {};
}

PageView page_view(const drafts::DraftSettings& settings, const Parameters& params) {
    // Without imported paper there is no projection, and the page has the size from the
    // parameters. A missing width or height becomes 0.
    if (!settings.paper_layout)
        return {nullptr, params.width.value_or(0), params.height.value_or(0)};
    const auto [width, height] = paper::shown_size(*settings.paper_layout);
    return {paper_projection(settings), width, height};
}

/// The move that takes the mean of the glyphs' present centres to `place_center`. A drawing goes by
/// its own centre, whatever its labels.
Result<Move> centering_move(const Nudge& request, const PageView& view, const Selection& selection,
                            const AdjustmentMap& current) {
    if (!view.contains(*request.place_center)) return refuse("Target outside the page");
    PaperPoint sum{};
    float count = 0;
    for (const LayoutGlyph& glyph : selection.glyphs) {
        // The labels of a drawing are left out of the mean but still get the same move, so they
        // keep their place relative to it.
        if (request.whole_drawing && glyph.id != request.ids.front()) continue;
        // The saved adjustment is included, so the centre is where the glyph stands now, not where
        // the layout first put it.
        const auto [x, y] = placement_transform(glyph, find_adjustment(current, glyph.id), {});
        sum = {sum[0] + x, sum[1] + y};
        ++count;
    }
    const PaperPoint target = view.to_paper(*request.place_center);
    // With centres at (100, 200) and (140, 200) the mean is (120, 200); a target of (300, 250) on
    // the paper gives a move of (180, 50). `count` is above zero because each requested id was
    // found. Rounding comes last, so that it happens once and not per glyph.
    return Move{round_to<std::int32_t>(target[0] - sum[0] / count),
                round_to<std::int32_t>(target[1] - sum[1] / count)};
}

Result<Geometry> check_geometry_fields(const Nudge& request, const PageView& view,
                                       const Selection& selection, const AdjustmentMap& current) {
    if (request.natural_line && request.target_quad) {
        return refuse("Use natural_line or target_quad separately");
    }
    const bool moves_or_shapes = request.dx || request.dy || request.shape;
    if (request.natural_line || request.target_quad) {
        // These two targets settle position, angle and size together, so no other geometry field
        // may come with them. place_center is less strict: it excludes dx, dy and shape, but
        // allows angle and scale.
        if (request.place_center || moves_or_shapes || request.angle || request.scale) {
            return refuse("Use natural_line or target_quad separately from other geometry fields");
        }
        return request.natural_line
                   ? place_on_natural_line(view, selection.glyphs, *request.natural_line)
                   : place_in_quad(view, selection.glyphs, *request.target_quad);
    }
    if (!request.place_center) return Geometry{};
    if (moves_or_shapes) return refuse("Use place_center separately from dx/dy/shape");
    return TRY(centering_move(request, view, selection, current));
}

json::Value edit_note(const Nudge& request, const Selection& selection,
                      const std::optional<PlacementReport>& placement) {
    const json::Value arguments = json::to_value(request);
    json::Value note;
    for (const char* name : kNotedArguments)
        note[name] = json::member(arguments, name);
    note["placement"] = placement ? placement_report_json(*placement) : json::Value();
    if (request.rsi_decision_id) note["rsi_decision_id"] = *request.rsi_decision_id;
    if (request.whole_drawing) {
        note["whole_drawing"] = true;
        note["drawing_id"] = request.ids.front();
        // The note lists what was really adjusted. A request for drawing 7 with labels 8 and 9 is
        // noted as 7, 8, 9, in ascending order because the map is sorted by id.
        note["ids"].clear();
        for (const auto& [id, glyph] : selection.by_id)
            note["ids"].push_back(id);
    }
    return note;
}

}  // namespace

Result<Adjusted> adjust_glyphs(EngineState& state, const drafts::DraftSettings& settings,
                               const drafts::PreparedSection& section, const Nudge& request,
                               const CancelFlag& cancel) {
    // Validated before the page is rendered, so a malformed request fails without that work.
    const GlyphChange change = TRY(validate_glyph_adjustment(request));
    const render::RenderJob job = TRY(page_inputs(state, settings, section));
    const Result<FineLayout> page = render_fine_page(job, request.page, cancel);
    if (!page) return fail(drafts::next_section(settings, section.number, page.error()));
    const Selection selection = TRY(select_glyphs(request, page->glyphs));
    TRY(check_expected_texts(request, selection, job.text));

    // Starts from all the adjustments saved for the section, those of other pages included,
    // because the list committed below covers the section and not just this page.
    AdjustmentMap merged = adjustment_map(job.params.fine_edits);
    const Geometry geometry =
        TRY(check_geometry_fields(request, page_view(settings, job.params), selection, merged));
    // Goes through the distinct ids, not the glyphs. An id that occurs twice in the layout would
    // otherwise take the change twice.
    for (const auto& [id, glyph] : selection.by_id) {
        // A saved adjustment is continued, and a glyph without one starts from the defaults. If
        // the next check fails, the entry goes away with the local map.
        Adjustment& adjustment = merged.try_emplace(id, Adjustment{.id = id}).first->second;
        TRY(check_adjustment_bounds(change, geometry, glyph, adjustment));
    }
    // Saved and new ids count together. Exactly 10,000 still pass, and changing a glyph that is
    // already adjusted adds nothing.
    if (merged.size() > kMaxSectionAdjustments) return refuse("Section glyph edit limit reached");
    // The last point at which a cancellation is noticed here; the commit follows.
    TRY(check_cancelled(cancel));

    // The edits carry the key of the layout that was just rendered, which ties the glyph ids to
    // it.
    Adjustments edits{.key = page->key};
    for (const auto& [id, adjustment] : merged)
        edits.glyphs.push_back(adjustment);
    Adjusted adjusted{.count = selection.by_id.size()};
    // A plain move or a default geometry holds no Placement, so the report stays empty for them,
    // in the note as well.
    if (const auto* placed = std::get_if<Placement>(&geometry)) adjusted.placement = placed->report;
    adjusted.revision =
        TRY(drafts::commit_glyph_edits(settings, section.number, section.revision, edits,
                                       edit_note(request, selection, adjusted.placement)));
    return adjusted;
}

}  // namespace talvine::mcp::engine::adjustments
