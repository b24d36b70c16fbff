/*
 * Turns polylines into an inked glyph with smooth edges. trace_polylines refuses oversized input,
 * picks a scale, bows the lines, cuts them into strokes on a fine grid, rasterizes them there and
 * scales the result down. The strokes are then used a second time, to strengthen the centre lines
 * of the reduced glyph. Lines, size and advance come in as output pixels, while stroke points and
 * widths are in fine pixels. When the fine canvas would be too large the scale is 1, and the same
 * steps run without supersampling.
 */
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "core/fonts/raster_budget.hpp"
#include "core/imaging/resample.hpp"
#include "core/render/glyph/canvas.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/pen/pen.hpp"

namespace talvine::render::glyph::pen {
namespace {

// Fine pixels per output pixel along each axis.
constexpr int kSupersampling = 4;
/// The least ink on a centre line, so that scaling down cannot fade a thin stroke.
constexpr std::uint8_t kCentreLineInk = 160;
// From 8 points on, a third of the points is at least 2, so the tail always has segments to thin
// out and the part at full width stays longer than the tail.
constexpr std::size_t kMinPointsToTaper = 8;

/// Supersamples when a generous estimate of the fine canvas stays within the raster budget.
int choose_scale(const Polylines& lines, float size) {
    Point low;
    Point high;
    for (const Polyline& line : lines) {
        for (const Point p : line) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
    }
    // The lines are measured before bowing and without the width of the pen, so the margin has to
    // cover both. At size 40 an extent of 100 counts as 4 * (100 + 6 + 8) = 456 fine pixels.
    const auto fine_side = [&](float extent) {
        return ceil_to<int>(kSupersampling * (extent + 0.15F * size + 8));
    };
    const bool fits =
        fonts::fits_raster_budget(fine_side(high.x - low.x), fine_side(high.y - low.y));
    return fits ? kSupersampling : 1;
}

/// Adds a line as one stroke, or as a stroke with a tail of up to three ever thinner ones.
void append_strokes(std::vector<PenStroke>& strokes, const std::vector<PixelPoint>& points,
                    float width, float size, bool taper) {
    const auto append = [&](std::size_t first, std::size_t last, float share) {
        // A stroke needs two points, so a line of one point draws nothing, and an empty part of a
        // very short tail is skipped.
        if (first == last) return;
        strokes.push_back({{points.begin() + first, points.begin() + last + 1},
                           std::max(1, round_to<int>(share * width))});
    };
    if (points.empty()) return;
    const std::size_t last = points.size() - 1;
    if (!taper || points.size() < kMinPointsToTaper) return append(0, last, 1);

    // With 31 points at size 40 the tail is min(20, 10) = 10 segments: full width over points 0 to
    // 20, then 0.76 of it up to 23, 0.48 up to 26 and 0.29 up to 30. Neighbouring strokes share a
    // point, so no gap opens where the width changes.
    const auto longest_tail = round_to<std::size_t>(0.5F * size);
    const std::size_t tail = longest_tail < 2 ? 2 : std::min(longest_tail, points.size() / 3);
    const std::size_t lift = last - tail;
    append(0, lift, 1);
    append(lift, lift + tail / 3, 0.76F);
    append(lift + tail / 3, lift + 2 * tail / 3, 0.48F);
    append(lift + 2 * tail / 3, last, 0.29F);
}

/// Scales a fine glyph down, on the grid of the output pixels. The result is not trimmed.
Glyph reduce(const Glyph& fine, int scale) {
    const auto coarse = [&](int fine_pixels) { return static_cast<float>(fine_pixels) / scale; };
    // Rounding outward keeps the whole fine bitmap: at scale 4 a fine left of -3 gives -1, and the
    // bitmap then starts in column -3 + 4 = 1 of the aligned canvas. Truncating towards zero would
    // cut it off.
    const int left = floor_to<int>(coarse(fine.left));
    const int top = floor_to<int>(coarse(fine.top));
    const int width = ceil_to<int>(coarse(fine.right())) - left;
    const int height = ceil_to<int>(coarse(fine.bottom())) - top;

    InkCoverage aligned(width * scale, height * scale);
    aligned.blit_max(fine.bitmap, fine.left - scale * left, fine.top - scale * top);
    return {.bitmap = imaging::resize(aligned, width, height, imaging::Filter::Triangle),
            .left = left,
            .top = top,
            .inked = true};
}

// Raises pixels to the least ink and never lowers one. Nothing is interpolated, so an unbroken
// core depends on successive points lying at most one output pixel apart.
void reinforce_centre_lines(Glyph& glyph, std::span<const PenStroke> strokes, int scale) {
    const auto coarse = [&](PixelPoint p) { return nearest_pixel(point_at(p) * (1.0F / scale)); };
    const auto reinforce = [&](int x, int y) {
        if (!glyph.bitmap.contains(x - glyph.left, y - glyph.top)) return;
        std::uint8_t& pixel = glyph.bitmap.at(x - glyph.left, y - glyph.top);
        pixel = std::max(pixel, kCentreLineInk);
    };
    for (const PenStroke& stroke : strokes) {
        for (std::size_t i = 1; i < stroke.points.size(); ++i) {
            const PixelPoint from = coarse(stroke.points[i - 1]);
            const PixelPoint to = coarse(stroke.points[i]);
            reinforce(from.x, from.y);
            // Fills the corner of a diagonal step: from (4, 7) to (5, 8) it adds (5, 7), so that
            // the pixels join along their edges.
            reinforce(to.x, from.y);
            reinforce(to.x, to.y);
        }
    }
}

/// Bowing takes memory in proportion to the length, so a hopeless line is refused before it.
Result<void> check_extent(const Polylines& lines) {
    PixelBounds bounds;
    for (const Polyline& line : lines) {
        for (const Point p : line)
            bounds.include(round_to<int>(p.x), round_to<int>(p.y));
    }
    // Lines without any points are not an error.
    if (bounds.empty()) return {};
    return check_raster_budget(bounds.width(), bounds.height());
}

}  // namespace

Result<Glyph> trace_polylines(const GlyphContext& context, float size, float advance,
                              const Polylines& lines, float bow, bool taper) {
    TRY(check_extent(lines));
    const int scale = choose_scale(lines, size);
    std::vector<PenStroke> strokes;
    // Bowing works in output pixels and is not told the scale; only its result is moved to the
    // fine grid.
    for (const Polyline& line : bow_polylines(lines, context, size, bow)) {
        std::vector<PixelPoint> points;
        points.reserve(line.size());
        for (const Point p : line)
            points.push_back(nearest_pixel(p * scale));
        append_strokes(strokes, points, scale * context.pen_width(size), size, taper);
    }

    const Glyph fine = TRY(rasterize(advance * scale, {}, strokes, context.fine_below_2()));
    Glyph glyph = reduce(fine, scale);
    reinforce_centre_lines(glyph, strokes, scale);
    // The reduced glyph carries no advance yet. Trimming comes last, because reinforcement can
    // only raise pixels that the bitmap still contains.
    glyph.advance = max_of(advance, glyph.right());
    glyph.trim_to_ink();
    return glyph;
}

}  // namespace talvine::render::glyph::pen
