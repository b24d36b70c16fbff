/*
 * Measures how dark and how wide the strokes of the page's first drawing are, and does the same
 * for the writing near it. A reference glyph is chosen first and joined with its neighbours into
 * one text box. The drawing is then scanned before the text, because its darkened pixel nearest to
 * the reference glyph is the point from which the text is searched. Each scan masks the boxes of
 * the other kind, so that neither sample counts the other's ink.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "base/numeric.hpp"
#include "mcp/review/consistency/consistency.hpp"

namespace talvine::mcp::review::consistency {
namespace {

using engine::RowGlyph;
using Glyphs = std::span<const RowGlyph>;

constexpr std::string_view kWidthMethod =
    "Width in native pixels estimated as twice the area divided by the four-direction Crofton "
    "perimeter of added ink with a luma drop of at least 32 (at least 24 pixels). Short strokes, "
    "joins, glyph shapes, softness and opacity affect this estimate. Compare the actual stems, "
    "lines and arrows in the crops.";
constexpr std::string_view kSampling =
    "Saved-paper luma minus output luma (0–255) among darkened pixels in each layout box. Text "
    "boxes overlapping the diagram are masked from its sample, and diagram pixels are excluded "
    "from the writing sample. A distant reference or too little sampled ink needs visual "
    "confirmation.";

/// The least drop of the body of a stroke, as opposed to its soft edge.
constexpr int kStrokeDrop = 32;
// kWidthMethod quotes this number and kStrokeDrop to the client, so they change together.
constexpr std::uint64_t kMinStrokePixels = 24;

/// In glyph heights: beside the drawing, next to the reference glyph, and too far to compare.
constexpr float kBesideDrawing = 4;
constexpr float kNearReference = 3;
constexpr float kDistantReference = 6;
/// In line spacings.
constexpr float kSameRow = 0.25f;
constexpr std::size_t kMaxNearbyGlyphs = 4;

/// Estimates the width of strokes from their area and their perimeter, one pixel row at a time.
class StrokeFootprint {
public:
    // The two spare columns let add() look at both neighbours of an edge pixel without a bounds
    // check.
    explicit StrokeFootprint(std::size_t columns) : row_(columns + 2), above_(columns + 2) {}

    // Call it before each pixel row, even one without ink, or an older row would pass for the one
    // directly above.
    void next_row() {
        row_.swap(above_);
        std::ranges::fill(row_, 0);
    }

    /// Call it left to right.
    void add(std::size_t column) {
        const std::size_t at = column + 1;
        row_[at] = 1;
        ++pixels_;
        // Four scans run rightwards, downwards and along both diagonals. A pixel counts for a scan
        // when the one before it is blank, so the left neighbour and the row above must already be
        // in place.
        axial_ += !row_[at - 1] + !above_[at];
        diagonal_ += !above_[at - 1] + !above_[at + 1];
    }

    std::uint64_t pixels() const { return pixels_; }

    // A solid bar 100 wide and 4 high has 400 pixels, 104 axial and 206 diagonal entries. That
    // makes a perimeter of about 196 and a width of 800 / 196, or about 4.1. Below the minimum
    // count there is no estimate; above it the perimeter cannot be zero, since the first pixel
    // always counts.
    std::optional<double> width() const {
        if (pixels_ < kMinStrokePixels) return std::nullopt;
        // Crofton's formula over four directions.
        const double perimeter =
            (axial_ + diagonal_ * (std::numbers::sqrt2 / 2)) * (std::numbers::pi / 4);
        return 2.0 * pixels_ / perimeter;
    }

private:
    /// With a blank column on either side.
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> above_;
    std::uint64_t pixels_ = 0;
    /// How often a scan enters a stroke.
    std::uint64_t axial_ = 0;
    std::uint64_t diagonal_ = 0;
};

/// Marks the columns of one row of `region` whose pixel centres lie in one of the boxes.
void mark_excluded(std::span<std::uint8_t> mask, const Region& region, std::uint32_t y,
                   std::span<const Box> boxes) {
    // The first column whose centre is at or right of x, kept within the region. A box from 10.2
    // to 12.5 marks columns 10 and 11: the left edge is included, the right one is not. A box
    // wholly to one side gives an empty range.
    const auto column = [&](float x) {
        return mask.data() +
               (std::clamp(ceil_to<std::uint32_t>(x - 0.5f), region.x0, region.x1) - region.x0);
    };
    const float center = static_cast<float>(y) + 0.5f;
    std::ranges::fill(mask, 0);
    for (const Box& box : boxes) {
        if (box.top() <= center && center < box.bottom()) {
            std::fill(column(box.left()), column(box.right()), 1);
        }
    }
}

struct AddedInk {
    json::Value measurements;
    /// The darkened pixel nearest to the reference point, or else the middle of the region.
    PaperPoint nearest_point{};
};

Result<AddedInk> measure_added_ink(const Inspection& inspection, const Region& region,
                                   PaperPoint reference, std::span<const Box> excluded) {
    DropHistogram drops;
    StrokeFootprint footprint(region.width());
    std::vector<std::uint8_t> is_excluded(region.width());
    std::int64_t excluded_pixels = 0;
    PaperPoint nearest = region.box().center();
    // The first darkened pixel beats infinity; without one, the middle of the region stays.
    float nearest_distance = std::numeric_limits<float>::infinity();

    for (std::uint32_t y = region.y0; y < region.y1; ++y) {
        TRY(check_cancelled(inspection.cancel));
        mark_excluded(is_excluded, region, y, excluded);
        // Counts masked pixels whether darkened or not, and once where boxes overlap.
        excluded_pixels += std::ranges::count(is_excluded, 1);
        footprint.next_row();
        for (std::uint32_t x = region.x0; x < region.x1; ++x) {
            const int drop = inspection.luma_drop(x, y);
            // Masked pixels are blank to the footprint as well as to the histogram.
            if (drop < kVisibleDelta || is_excluded[x - region.x0]) continue;
            drops.add(drop);
            // Fainter pixels count towards the darkness but not the width, which soft edges would
            // inflate.
            if (drop >= kStrokeDrop) footprint.add(x - region.x0);

            const PaperPoint point{static_cast<float>(x), static_cast<float>(y)};
            const float dx = point[0] - reference[0];
            const float dy = point[1] - reference[1];
            // Squared distances rank the same as true ones and need no root. On a tie the earlier
            // pixel stays.
            if (const float distance = dx * dx + dy * dy; distance < nearest_distance) {
                nearest_distance = distance;
                nearest = point;
            }
        }
    }
    return AddedInk{{{"region", corners_json(region)},
                     {"darkened_pixels", drops.count()},
                     {"overlap_pixels_excluded", excluded_pixels},
                     {"median_luma_drop", or_null(drops.percentile(50))},
                     {"p90_luma_drop", or_null(drops.percentile(90))},
                     {"ink_footprint_width_px", or_null(footprint.width())},
                     {"width_sample_pixels", footprint.pixels()}},
                    nearest};
}

// The floor of 16 gives flat marks such as dots and dashes a useful reach: at 4 heights, a glyph 5
// high reaches 64 and one 30 high reaches 120.
float reach(const Box& glyph, float heights) {
    return heights * std::max(glyph.height(), 16.0f);
}

/// Preferably a glyph clear of the drawing, then one level with it, then the nearest.
const RowGlyph& reference_glyph(Glyphs glyphs, const Box& drawing) {
    // The span must not be empty, since the result is dereferenced; compare_illustration returns
    // before that. The reference points into the caller's glyphs.
    return *std::ranges::min_element(glyphs, {}, [&](const RowGlyph& glyph) {
        const Box box = glyph.box();
        const float distance = gap_between(box, drawing);
        const bool beside = box.center_y() >= drawing.top() && box.center_y() <= drawing.bottom() &&
                            distance <= reach(box, kBesideDrawing);
        // Tuples compare from the front and false sorts before true, so a distant glyph clear of
        // the drawing still beats a near one that overlaps it.
        return std::tuple(overlaps(box, drawing), !beside, distance);
    });
}

/// The bounds of the reference glyph and its nearest neighbours on its side of the drawing.
Box nearby_text_box(Glyphs glyphs, const RowGlyph& reference, const Box& drawing,
                    float line_spacing) {
    const auto is_left = [&](const Box& box) { return drawing.center_x() > box.center_x(); };
    const auto distance = [&](const Box& box) { return gap_between(box, reference.box()); };
    std::vector<Box> nearby;
    for (const RowGlyph& glyph : glyphs) {
        const Box box = glyph.box();
        // The reference glyph can be among these. With a spacing of 40, baselines may differ by
        // 10.
        if (is_left(box) == is_left(reference.box()) &&
            std::abs(glyph.baseline_y - reference.baseline_y) <= kSameRow * line_spacing &&
            distance(box) <= reach(reference.box(), kNearReference) && !overlaps(box, drawing)) {
            nearby.push_back(box);
        }
    }
    std::ranges::stable_sort(nearby, {}, distance);
    // Only ever shortens the list, to the nearest few after the sort.
    nearby.resize(std::min(nearby.size(), kMaxNearbyGlyphs));

    // Starting from the reference gives a valid box even if nothing qualified, as when the
    // reference itself overlaps the drawing.
    Box bounds = reference.box();
    for (const Box& box : nearby)
        bounds = unite(bounds, box);
    return bounds;
}

}  // namespace

Result<std::optional<ConsistencyFinding>> compare_illustration(const Inspection& inspection,
                                                               Glyphs glyphs,
                                                               const Parameters& params) {
    // Nothing to compare is a result without a finding, not an error.
    if (inspection.layout.drawings.empty() || glyphs.empty()) return std::nullopt;
    const Box drawing = engine::bounding_box(inspection.layout.drawings.front().photo_quad);
    // The glyphs were filtered to lie on the page, but the drawing was not, so it may have no
    // region there.
    const auto drawing_region = region_of(drawing, inspection.size());
    if (!drawing_region) return std::nullopt;

    const RowGlyph& reference = reference_glyph(glyphs, drawing);
    const Box text = nearby_text_box(glyphs, reference, drawing, params.line_spacing);
    std::vector<Box> text_over_drawing;
    for (const RowGlyph& glyph : glyphs) {
        if (overlaps(glyph.box(), drawing)) text_over_drawing.push_back(glyph.box());
    }
    const AddedInk drawn = TRY(measure_added_ink(inspection, *drawing_region,
                                                 reference.box().center(), text_over_drawing));
    // The drawing's whole bounding box is masked, blank parts included.
    const AddedInk written = TRY(measure_added_ink(inspection, pixels_of(text, inspection.size()),
                                                   drawn.nearest_point, {&drawing, 1}));

    // For a reference glyph 30 high, a gap above 180 marks the reference as distant.
    const float gap = gap_between(drawing, text);
    return ConsistencyFinding{
        preview_regions(unite(drawing, text), {drawn.nearest_point, written.nearest_point},
                        params.font_size, inspection.size()),
        {{"illustration", drawn.measurements},
         {"nearby_text", written.measurements},
         {"minimum_luma_drop", kVisibleDelta},
         {"region_gap_px", gap},
         {"distant_reference", gap > reach(reference.box(), kDistantReference)},
         {"width_method", kWidthMethod},
         {"sampling", kSampling}}};
}

}  // namespace talvine::mcp::review::consistency
