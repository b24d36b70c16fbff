/*
 * Obtains the glyph boxes of one page from the renderer and works out where adjustments put them.
 * `render_fine_page` keeps a reduced record of each glyph image. The geometry functions then take
 * offsets from a glyph's centre through the adjustment to paper coordinates, and `to_photo`
 * carries these on to the photograph. Adjustments are looked up by glyph id, and a null one stands
 * for an untouched glyph throughout.
 */
#include "mcp/engine/fine_layout.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/numeric.hpp"

namespace talvine::mcp::engine {
namespace {

using fine_edit::PointF;

LayoutGlyph layout_glyph(const fine_edit::FineGlyphImage& image) {
    return {.illustration = image.illustration,
            .source_range = image.source_range,
            .id = image.id,
            .x = image.x,
            .y = image.y,
            .width = saturate_cast<std::int32_t>(image.coverage.width),
            .height = saturate_cast<std::int32_t>(image.coverage.height),
            .baseline = image.baseline,
            .row_anchor = image.plain_table,
            .row_glyph = image.plain_characters,
            .native_diagram = image.circuit};
}

// The sum is made in double and narrowed to float once.
PaperPoint translated(PointF origin, PointF offset) {
    return {static_cast<float>(origin.x + offset.x), static_cast<float>(origin.y + offset.y)};
}

fine_edit::GlyphPose pose_of(const LayoutGlyph& glyph, const Adjustment& adjustment) {
    return fine_edit::pose_glyph(glyph.x, glyph.y, saturate_cast<std::uint32_t>(glyph.width),
                                 saturate_cast<std::uint32_t>(glyph.height), adjustment);
}

}  // namespace

Result<FineLayout> render_fine_page(const render::RenderJob& job, std::uint64_t page,
                                    const CancelFlag& cancel) {
    // Pages count from 1, so 0 is refused along with a page beyond the job's limit.
    if (!job.params.fine_edit || page < 1 || page > job.limits.max_pages) {
        return fail("invalid_parameter", "Invalid fine edit page");
    }
    // Stays empty unless the sink runs, which tells a missing page from one without glyphs: the
    // latter gives an empty vector.
    std::optional<std::vector<LayoutGlyph>> kept;
    const render::GlyphSink keep{
        [&](std::uint64_t, const std::vector<fine_edit::FineGlyphImage>& images) -> Result<> {
            // `emplace` starts a fresh vector for the images of this call.
            std::ranges::transform(images, std::back_inserter(kept.emplace()), layout_glyph);
            return {};
        }};
    const std::uint64_t pages =
        TRY(render::render_pages(job, cancel, {.page_target = page, .only_page = page}, keep))
            .count;
    if (!kept) {
        return fail("invalid_page", fmt::format("Section has {} pages; requested {}", pages, page));
    }
    return FineLayout{fine_edit::fine_key_for_job(job.text, job.params), *std::move(kept)};
}

std::optional<std::u16string_view> source_text(const LayoutGlyph& glyph, std::u16string_view text) {
    if (!glyph.source_range) return std::nullopt;
    const auto [start, end] = *glyph.source_range;
    // The first test keeps `end - start` from going below zero. In a text of 10 units, 4 to 7
    // gives three units, 10 to 10 gives an empty view, and 8 to 11 gives none.
    if (start > end || end > text.size()) return std::nullopt;
    return text.substr(start, end - start);
}

AdjustmentMap adjustment_map(const std::optional<Adjustments>& edits) {
    AdjustmentMap adjustments;
    if (!edits) return adjustments;
    for (const Adjustment& adjustment : edits->glyphs)
        adjustments[adjustment.id] = adjustment;
    return adjustments;
}

// The pointer leads into the map, so it holds only while the map and that entry exist.
const Adjustment* find_adjustment(const AdjustmentMap& adjustments, std::uint32_t id) {
    const auto found = adjustments.find(id);
    return found == adjustments.end() ? nullptr : &found->second;
}

bool is_hidden(const Adjustment* adjustment) {
    if (adjustment == nullptr) return false;
    const std::optional<OpacityRamp>& ramp = adjustment->opacity_ramp;
    // A ramp hides the glyph only if both of its stops are 0; one from 0 to 255 still leaves
    // something to see.
    return adjustment->opacity == 0 || (ramp && is_flat_ramp(*ramp, 0));
}

bool is_flat_ramp(const OpacityRamp& ramp, std::uint8_t opacity) {
    // The opacity is the last element of a stop; the rest of the stop doesn't matter here.
    return std::ranges::all_of(ramp, [&](const auto& stop) { return stop.back() == opacity; });
}

bool test_adjustment(const LayoutGlyph& glyph, const Adjustment& adjustment) {
    // An adjustment without a warp passes. With one, the pose worked out for this glyph's size
    // must still carry a warp.
    return !adjustment.warp || pose_of(glyph, adjustment).warp.has_value();
}

PaperPoint placement_transform(const LayoutGlyph& glyph, const Adjustment* adjustment,
                               PointF offset) {
    if (adjustment == nullptr) return translated(glyph.center(), offset);
    const fine_edit::GlyphPose pose = pose_of(glyph, *adjustment);
    // The offset is turned first and warped second, while it is still relative to the centre. The
    // posed centre, which may differ from that of the box, is added last; another order would give
    // other positions.
    offset = pose.turn.apply(offset);
    if (adjustment->warp) offset = fine_edit::Homography::from_warp(*adjustment->warp).map(offset);
    return translated(pose.center, offset);
}

std::array<PointF, 4> corner_offsets(const LayoutGlyph& glyph, double inset) {
    // A width of 10 with an inset of 2 gives 3 to each side. An inset of 7 gives 0, so the corners
    // meet at the centre and don't swap sides.
    const double x = std::max(glyph.width / 2.0 - inset, 0.0);
    const double y = std::max(glyph.height / 2.0 - inset, 0.0);
    return {{{-x, -y}, {x, -y}, {x, y}, {-x, y}}};
}

Quad paper_quad(const LayoutGlyph& glyph, const Adjustment* adjustment, double inset) {
    Quad quad;
    std::ranges::transform(corner_offsets(glyph, inset), quad.begin(), [&](PointF offset) {
        return placement_transform(glyph, adjustment, offset);
    });
    return quad;
}

PaperPoint to_photo(const imaging::PaperProjection* projection, PaperPoint point) {
    return projection == nullptr ? point : imaging::project_to_photo(*projection, point);
}

Quad to_photo(const imaging::PaperProjection* projection, Quad quad) {
    // `quad` is a copy, so the caller's corners stay in paper coordinates.
    for (PaperPoint& corner : quad)
        corner = to_photo(projection, corner);
    return quad;
}

}  // namespace talvine::mcp::engine
