/*
 * Sizes a ring from the font's zero, fits separately drawn digits into it and merges the two into
 * one glyph. The ring starts as a fixed outline in a unit box, which `circle_polyline` distorts,
 * leans and moves to its place before the pen traces it.
 */
#include "core/render/glyph/circled.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/pen/pen.hpp"

namespace talvine::render::glyph::circled {
namespace {

/// Four cubic pieces in the unit box, clockwise from the upper left.
Polyline unit_ring() {
    Polyline ring{{0.3F, 0.02F}};
    append_cubic(ring, {0.6F, -0.045F}, {0.94F, 0.015F}, {1, 0.34F});
    append_cubic(ring, {1.045F, 0.63F}, {0.88F, 0.98F}, {0.6F, 1});
    append_cubic(ring, {0.29F, 1.015F}, {0.06F, 0.88F}, {0.02F, 0.6F});
    // Ends on the first point, so that the ring is closed; `circle_polyline` relies on this
    // repeated point.
    append_cubic(ring, {-0.04F, 0.35F}, {0.07F, 0.105F}, ring.front());
    return ring;
}

/// Drawn at a size at which the font is still well formed; the caller scales them down.
Result<Glyph> draw_digits(GlyphContext& context, int number, float size) {
    text::ItemList digits;
    for (const char digit : std::to_string(number)) {
        digits.emplace_back(text::Char{static_cast<char32_t>(digit)});
    }
    const float digit_size = std::max(32.0F, (number < 10 ? 0.64F : 0.52F) * size);
    return render_run(context, digits, digit_size);
}

}  // namespace

Polyline circle_polyline(Point centre, float width, float height, float phase, float bow) {
    const float sway = std::sin(phase);
    const float lean = 0.14F + 0.04F * sway;
    Polyline ring = unit_ring();
    // Leaves out the repeated last point, which is copied from the moved first one after the loop.
    const std::size_t steps = ring.size() - 1;
    for (std::size_t i = 0; i < steps; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * i / steps;
        const float x =
            (ring[i].x - 0.5F) * (1 + 0.025F * sway) + 0.01F * bow * std::sin(2 * angle);
        const float y = ring[i].y - 0.5F + 0.008F * bow * std::sin(angle);
        // The lean works against y, which is negative above the centre, so the top moves right and
        // the bottom left.
        ring[i] = centre + Point{x * width - y * lean * height, y * height};
    }
    ring.back() = ring.front();
    return ring;
}

Result<Glyph> draw_number(GlyphContext& context, int number, float size) {
    // The ring takes its height and its place on the line from the digits around it.
    const Glyph zero = TRY(render_char(context, U'0', size));
    // At size 100 a zero 60 tall asks for 69.6 and gets 80. The floor of 12 is applied last, so it
    // wins at very small sizes.
    const float height =
        std::max(12.0F, std::clamp(1.16F * zero.height(), 0.8F * size, 0.94F * size));
    const float width = 1.2F * height;
    const Point centre{width * 0.5F, (zero.top + zero.bottom()) * 0.5F};

    Glyph digits = TRY(draw_digits(context, number, size));
    digits.fit_within(0.52F * width, 0.55F * height, context.fine_below_2());
    // `rasterize` adds the glyph's own left and top to its offset, so they are taken off here to
    // centre the ink.
    const int x = round_to<int>(centre.x - digits.width() * 0.5F) - digits.left;
    const int y = round_to<int>(centre.y - digits.height() * 0.5F) - digits.top;

    // Built from the number and the seed, without a counter, so a number keeps its phase
    // throughout a render.
    const float phase = number * 0.71F + (context.seed % 13) * 0.17F;
    const float advance = 0.09F * size + width;
    const Polylines outline{circle_polyline(centre, width, height, phase, context.bow_factor)};
    Glyph ring = TRY(pen::trace_polylines(context, size, advance, outline, context.bow_factor));
    return rasterize(
        advance, std::array{PlacedGlyph{std::move(ring)}, PlacedGlyph{std::move(digits), x, y}});
}

}  // namespace talvine::render::glyph::circled
