#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fine_edit/pose.hpp"
#include "core/render/render.hpp"

/// Where the glyphs of a page sit, before and after their adjustments. Paper coordinates are the
/// pixels of the rendered page; photo coordinates are those of the paper photograph, or the same
/// without a projection.
namespace talvine::mcp::engine {

using imaging::PaperPoint;
/// Top left, top right, bottom right, bottom left.
using Quad = std::array<PaperPoint, 4>;

struct LayoutGlyph {
    /// The illustration that it is part of. That illustration's head has the same `id`, and the
    /// others are its details.
    std::optional<std::uint32_t> illustration;
    std::optional<fine_edit::SourceRange> source_range;
    std::uint32_t id = 0;
    /// The unadjusted box and baseline, in paper coordinates.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t baseline = 0;
    /// A table, which the row after it may run into.
    bool row_anchor = false;
    /// Plain writing, whose row is measured.
    bool row_glyph = false;
    /// A circuit or a flowchart.
    bool native_diagram = false;

    fine_edit::PointF center() const { return {x + width / 2.0, y + height / 2.0}; }
    /// A native diagram or the head of an illustration.
    bool is_drawing() const { return native_diagram || illustration == id; }
};

struct FineLayout {
    /// The key that binds adjustments to this layout.
    std::string key;
    /// In layout order.
    std::vector<LayoutGlyph> glyphs;
};

/// Lays out one page, counted from 1, of a job from `page_inputs`. Nothing is painted. Pass a
/// failure through `drafts::next_section`.
Result<FineLayout> render_fine_page(const render::RenderJob& job, std::uint64_t page,
                                    const CancelFlag& cancel);

/// The part of the job's text that a glyph shows; none if it has no range within that text.
std::optional<std::u16string_view> source_text(const LayoutGlyph& glyph, std::u16string_view text);

/// By glyph id.
using AdjustmentMap = std::map<std::uint32_t, Adjustment>;

/// Of several entries with one id, the last counts.
AdjustmentMap adjustment_map(const std::optional<Adjustments>& edits);
/// Null for a glyph that is not adjusted.
const Adjustment* find_adjustment(const AdjustmentMap& adjustments, std::uint32_t id);
/// Whether the adjustment, which may be null, leaves nothing of its glyph to see.
bool is_hidden(const Adjustment* adjustment);
/// Whether both stops of a ramp have this opacity.
bool is_flat_ramp(const OpacityRamp& ramp, std::uint8_t opacity);
/// Whether the library would draw the adjustment's warp, if it has one, on this glyph.
bool test_adjustment(const LayoutGlyph& glyph, const Adjustment& adjustment);

/// The paper position, after `adjustment` unless that is null, of the point at `offset` from the
/// centre of the glyph's box.
PaperPoint placement_transform(const LayoutGlyph& glyph, const Adjustment* adjustment,
                               fine_edit::PointF offset);

/// The offsets of the corners of a glyph's box from its centre, in the order of a `Quad`, each side
/// moved inwards by `inset` but not past the centre.
std::array<fine_edit::PointF, 4> corner_offsets(const LayoutGlyph& glyph, double inset = 0);
/// Those corners through `placement_transform`.
Quad paper_quad(const LayoutGlyph& glyph, const Adjustment* adjustment, double inset = 0);

/// From paper to photo coordinates; `projection` may be null.
PaperPoint to_photo(const imaging::PaperProjection* projection, PaperPoint point);
Quad to_photo(const imaging::PaperProjection* projection, Quad quad);

}  // namespace talvine::mcp::engine
