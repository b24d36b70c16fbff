/*
 * Builds the JSON entry that a layout view shows for a glyph. The ID and paper bounds are always
 * there; other keys depend on the region flag, the paper projection, the glyph's kind, its source
 * text and its edits. Some positions are as laid out and others as adjusted, so the two must not
 * be mixed.
 */
#include "mcp/engine/layout_entry.hpp"

#include <algorithm>
#include <span>

#include "base/json/record.hpp"
#include "base/numeric.hpp"
#include "base/utf.hpp"
#include "mcp/engine/render_job.hpp"

namespace talvine::mcp::engine {
namespace {

/// Paper points as the nearest pixels of the photograph.
json::Value photo_pixels(const imaging::PaperProjection& projection,
                         std::span<const PaperPoint> points) {
    json::Value pixels = json::Value::array();
    for (const PaperPoint point : points) {
        const auto [x, y] = imaging::project_to_photo(projection, point);
        pixels.push_back({round_to<std::int32_t>(x), round_to<std::int32_t>(y)});
    }
    return pixels;
}

void add_kind(json::Value& entry, const LayoutGlyph& glyph) {
    if (glyph.illustration) {
        entry["kind"] = glyph.illustration == glyph.id ? "illustration" : "illustration_detail";
        entry["illustration_id"] = *glyph.illustration;
    } else if (glyph.native_diagram) {
        entry["kind"] = "native_diagram";
    }
}

void add_photo_position(json::Value& entry, const LayoutGlyph& glyph,
                        const imaging::PaperProjection& projection) {
    // No adjustment is passed, so this is where the layout put the glyph, even if an edit has
    // moved it since; current_photo_quad has the edited place.
    const Quad box = paper_quad(glyph, nullptr);
    entry["photo_quad"] = photo_pixels(projection, box);
    if (glyph.illustration) return;
    const auto baseline = static_cast<float>(glyph.baseline);
    // The first two corners supply the left and right ends, at the baseline's height: a box from x
    // = 100 to 130 with its baseline at 240 gives (100, 240) and (130, 240) before projection.
    const std::array<PaperPoint, 2> ends{{{box[0][0], baseline}, {box[1][0], baseline}}};
    entry["photo_baseline"] = photo_pixels(projection, ends);
}

// If an ID occurs more than once, the earliest entry wins. The result points into the edits, so it
// is valid only while they are unchanged.
const Adjustment* first_adjustment(const std::optional<Adjustments>& edits, std::uint32_t id) {
    if (!edits) return nullptr;
    const auto found = std::ranges::find(edits->glyphs, id, &Adjustment::id);
    return found == edits->glyphs.end() ? nullptr : &*found;
}

}  // namespace

json::Value layout_entry_json(const LayoutGlyph& glyph, const LayoutEntryContext& context) {
    const imaging::PaperProjection* projection = paper_projection(context.settings);
    json::Value entry{{"id", glyph.id}, {"bounds", {glyph.x, glyph.y, glyph.width, glyph.height}}};
    if (context.has_region) {
        const Adjustment* adjustment = find_adjustment(context.adjustments, glyph.id);
        entry["selected_center"] = to_photo(projection, placement_transform(glyph, adjustment, {}));
    }
    add_kind(entry, glyph);
    if (projection != nullptr) add_photo_position(entry, glyph, *projection);
    if (const auto text = source_text(glyph, context.text)) entry["text"] = to_utf8(*text);
    if (const Adjustment* adjustment = first_adjustment(context.fine_edits, glyph.id)) {
        entry["adjustment"] = json::to_value(*adjustment);
        entry["current_photo_quad"] = to_photo(projection, paper_quad(glyph, adjustment));
    }
    return entry;
}

}  // namespace talvine::mcp::engine
