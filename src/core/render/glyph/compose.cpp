/*
 * Merges placed glyphs and pen strokes into a single bitmap: it measures their common bounds,
 * allocates a canvas of that size, copies the glyphs, draws the strokes and trims the result.
 * `compose_placed` and `stack_labels` end in that same `rasterize` pass. Positions are in the
 * coordinates of the composed glyph until `bounds` shifts them onto the canvas.
 */
#include "core/render/glyph/compose.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/canvas.hpp"
#include "core/render/glyph/stroke.hpp"

namespace talvine::render::glyph {
namespace {

PixelBounds bounds_of(std::span<const PlacedGlyph> glyphs, std::span<const PenStroke> strokes) {
    PixelBounds bounds;
    for (const auto& [glyph, x, y] : glyphs) {
        if (!glyph.inked) continue;
        // Two opposite corners are enough. The sums are made in 64 bits, so that extreme offsets
        // cannot overflow an int.
        bounds.include(std::int64_t{x} + glyph.left, std::int64_t{y} + glyph.top);
        bounds.include(std::int64_t{x} + glyph.right() - 1, std::int64_t{y} + glyph.bottom() - 1);
    }
    for (const PenStroke& stroke : strokes) {
        for (const PixelPoint point : stroke.points) {
            // Halved as an integer, like the round pen's radius: a width of 5 adds 2 pixels on
            // each side, a width of 1 none.
            bounds.include(point.x, point.y, stroke.width / 2);
        }
    }
    return bounds;
}

void stamp_disc(GrayImage& canvas, PixelPoint centre, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int x = centre.x + dx;
            const int y = centre.y + dy;
            if (dx * dx + dy * dy <= radius * radius && canvas.contains(x, y)) {
                canvas.at(x, y) = 255;
            }
        }
    }
}

void draw_with_round_pen(GrayImage& canvas, Point from, Point to, int radius) {
    const Point delta = to - from;
    // At least one step, so that a dot does not divide by zero. Otherwise about one step per pixel
    // of the longer axis: from (0, 0) to (6, 3) six steps leave no gap.
    const int steps = round_to<int>(std::max({1.0F, std::abs(delta.x), std::abs(delta.y)}));
    int previous_row = round_to<int>(from.y);
    for (int i = 0; i <= steps; ++i) {
        const PixelPoint centre =
            nearest_pixel({from.x + i * delta.x / steps, from.y + i * delta.y / steps});
        stamp_disc(canvas, centre, radius);
        // Fills the corner of a diagonal step, so that the line stays connected by edges.
        stamp_disc(canvas, {centre.x, previous_row}, radius);
        previous_row = centre.y;
    }
}

void draw_stroke(GrayImage& canvas, const PixelBounds& bounds, const PenStroke& pen_stroke,
                 bool round_pen) {
    const auto width = static_cast<float>(pen_stroke.width);
    // A lone point draws nothing, though it has widened the bounds.
    for (std::size_t i = 1; i < pen_stroke.points.size(); ++i) {
        const Point from = bounds.on_canvas(pen_stroke.points[i - 1]);
        const Point to = bounds.on_canvas(pen_stroke.points[i]);
        if (round_pen) {
            draw_with_round_pen(canvas, from, to, pen_stroke.width / 2);
        } else {
            stroke::draw_segment(canvas, {from, to, width, width});
        }
    }
}

}  // namespace

Result<Glyph> rasterize(float advance, std::span<const PlacedGlyph> glyphs,
                        std::span<const PenStroke> strokes, bool round_pen) {
    const PixelBounds bounds = bounds_of(glyphs, strokes);
    if (bounds.empty()) return Glyph::blank(advance);

    InkCoverage canvas = TRY(new_canvas(bounds));
    for (const auto& [glyph, x, y] : glyphs) {
        // With bounds that start at -3, a glyph placed at 10 whose ink begins 2 further right
        // lands in column 15.
        canvas.blit_max(glyph.bitmap, saturate_cast<int>(x - bounds.left + glyph.left),
                        saturate_cast<int>(y - bounds.top + glyph.top));
    }
    for (const PenStroke& stroke : strokes)
        draw_stroke(canvas, bounds, stroke, round_pen);
    // An advance of 20 becomes 26 when the bounds reach 26; a larger advance is kept.
    return trimmed_glyph(std::move(canvas), max_of(advance, bounds.right), bounds.left, bounds.top);
}

Result<Glyph> compose_placed(float advance, std::span<const PlacedGlyph> glyphs) {
    ChildBudget budget;
    for (const PlacedGlyph& placed : glyphs)
        TRY(budget.add(placed.glyph));
    return rasterize(advance, glyphs);
}

Result<Glyph> stack_labels(Glyph body, Glyph above, Glyph below, float size) {
    const int margin = std::max(1, round_to<int>(0.08F * size));
    const int gap = std::max(2, round_to<int>(0.09F * size));
    const int width = std::max({body.width(), above.width(), below.width()});
    const auto centred = [&](Glyph& glyph, int y) {
        // With a margin of 3 and a width of 30, a label 10 wide with a left of 2 gets x = 11, so
        // its ink covers columns 13 to 22.
        const int x = margin + (width - glyph.width()) / 2 - glyph.left;
        return PlacedGlyph{std::move(glyph), x, y};
    };
    // Worked out before the glyphs are moved into `parts`. The body stays at y = 0, which keeps
    // its baseline.
    const int above_y = body.top - gap - above.bottom();
    const int below_y = body.bottom() + gap - below.top;
    const std::array parts{centred(body, 0), centred(above, above_y), centred(below, below_y)};
    return compose_placed(2 * margin + width, parts);
}

}  // namespace talvine::render::glyph
