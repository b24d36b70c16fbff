/*
 * Chooses which pen draws a set of polylines and bends straight ones for the direct pen. The
 * traced pen takes the bow as an argument, whereas the direct pen draws lines as given, so
 * `bow_polylines` has to run before it.
 */
#include "core/render/glyph/pen/pen.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numeric.hpp"

namespace talvine::render::glyph::pen {
namespace {

// The sideways offset is half a sine wave, zero at both ends, so bowed segments still meet at
// their corners. Its height is the least of three limits: at span 20, size 40 and bow 1 they are
// 0.7, 0.72 and 1.4, giving 0.7.
void append_bowed(Polyline& line, Point from, Point to, float size, float bow) {
    const Point delta = to - from;
    // At least 1, so that a segment of no length neither divides by zero here nor gets zero steps.
    const float span = std::max(1.0F, length(delta));
    const Point normal{-delta.y / span, delta.x / span};
    const float amplitude = std::min({0.035F * span, 0.018F * size, 1.4F}) * bow;
    const int steps = ceil_to<int>(2 * span);
    for (int step = 0; step <= steps; ++step) {
        const float t = static_cast<float>(step) / steps;
        line.push_back(from + delta * t +
                       normal * (std::sin(std::numbers::pi_v<float> * t) * amplitude));
    }
}

}  // namespace

Polylines bow_polylines(const Polylines& lines, const GlyphContext& context, float size,
                        float bow) {
    Polylines bowed(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const float signed_bow = (k + context.seed) % 2 == 1 ? -bow : bow;
        for (std::size_t i = 1; i < lines[k].size(); ++i) {
            append_bowed(bowed[k], lines[k][i - 1], lines[k][i], size, signed_bow);
        }
    }
    return bowed;
}

Result<Glyph> draw_polylines(const GlyphContext& context, float size, float advance,
                             const Polylines& lines, bool direct) {
    const float bow = context.bow_factor;
    if (!direct || context.fine_level9_loose()) {
        return trace_polylines(context, size, advance, lines, bow);
    }
    return stroke_polylines(context.pen_width(size), advance,
                            bow == 0 ? lines : bow_polylines(lines, context, size, bow));
}

Result<Glyph> draw_loose(const GlyphContext& context, float size, float advance,
                         const Polylines& lines) {
    if (context.fine_level9_loose()) {
        return trace_polylines(context, size, advance, lines, 0, /*taper=*/true);
    }
    return stroke_polylines(context.pen_width(size), advance, lines);
}

Variant box_variant_code(const GlyphContext& context) {
    return keyed_variant(context.seed, U'□', context.occurrence(context.box_counter));
}

}  // namespace talvine::render::glyph::pen
