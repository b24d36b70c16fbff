/*
 * Lays a page out afresh, keeps the glyphs and drawings that match the request's filters, and
 * returns one stretch of them as JSON. Filtering comes before paging, so `offset`, `next_offset`
 * and `total` all count matching entries, and a client must repeat the same filters when it asks
 * for the next stretch.
 */
#include "mcp/review/layout_view.hpp"

#include <algorithm>
#include <span>

#include "base/numeric.hpp"
#include "base/utf.hpp"
#include "mcp/drafts/section_text.hpp"
#include "mcp/engine/layout_entry.hpp"
#include "mcp/error.hpp"
#include "mcp/review/local/polygon.hpp"

namespace talvine::mcp::review {
namespace {

using engine::LayoutGlyph;

constexpr std::size_t kDefaultLimit = 12;

// The filters add up: an entry must pass each one that is set. The region test looks at a single
// point, the centre after any fine adjustment, projected into photo pixels. A glyph that merely
// reaches into the region with its edge is therefore not selected.
bool is_selected(const LayoutGlyph& glyph, const inputs::Preview& request,
                 const engine::LayoutEntryContext& context) {
    if (request.drawings_only.value_or(false) && !glyph.is_drawing()) return false;
    if (request.illustrations_only.value_or(false) && !glyph.illustration) return false;
    if (!request.region) return true;
    const PaperPoint center = engine::placement_transform(
        glyph, engine::find_adjustment(context.adjustments, glyph.id), {0, 0});
    return local::point_in_polygon(
        *request.region, engine::to_photo(engine::paper_projection(context.settings), center));
}

// An offset at or past the last entry gives an empty array, not an error.
json::Value layout_entries_page(std::span<const LayoutGlyph> glyphs, std::size_t offset,
                                std::size_t end, const engine::LayoutEntryContext& context) {
    json::Value entries = json::Value::array();
    for (std::size_t index = offset; index < std::min(end, glyphs.size()); ++index) {
        entries.push_back(engine::layout_entry_json(glyphs[index], context));
    }
    return entries;
}

}  // namespace

Result<json::Value> layout_view(const Subject& subject, const inputs::Preview& request) {
    const std::size_t limit = request.limit.value_or(kDefaultLimit);
    if (limit < 1 || limit > kMaxLayoutEntries) return refuse("limit must be 1..32");

    const render::RenderJob job =
        TRY(engine::page_inputs(subject.engine, subject.settings, subject.section));
    Result<engine::FineLayout> page = engine::render_fine_page(job, subject.page, subject.cancel);
    if (!page) {
        return fail(drafts::next_section(subject.settings, subject.section.number, page.error()));
    }
    // Checked before the filter below hands the polygon to point_in_polygon for each glyph that
    // gets that far.
    if (request.region && !local::has_usable_vertex_count(*request.region)) {
        return refuse("Use 3..32 vertices in image pixels");
    }

    const engine::AdjustmentMap adjustments = engine::adjustment_map(job.params.fine_edits);
    const std::u16string text = to_utf16(job.text);
    const engine::LayoutEntryContext context{request.region.has_value(), subject.settings,
                                             adjustments, text, job.params.fine_edits};
    std::vector<LayoutGlyph>& glyphs = page->glyphs;
    std::erase_if(glyphs,
                  [&](const LayoutGlyph& glyph) { return !is_selected(glyph, request, context); });

    const std::size_t offset = request.offset.value_or(0);
    // Saturates so that a huge offset cannot wrap round to a small `end`, which would report a
    // further stretch where there is none.
    const std::size_t end = saturating_add(offset, limit);
    return json::Value{{"draft_id", subject.settings.draft_id},
                       {"glyphs", layout_entries_page(glyphs, offset, end, context)},
                       {"next_offset", end < glyphs.size() ? json::Value(end) : json::Value()},
                       {"page", subject.page},
                       {"revision", subject.settings.revision},
                       {"section", subject.section.number},
                       {"total", glyphs.size()}};
}

}  // namespace talvine::mcp::review
