/*
 * Turns polylines that already have their final shape into ink, as chains of straight segments on
 * one shared canvas. The canvas is sized from the bounds of the lines, then each line is moved
 * into its coordinates and drawn with an even width or, given a pressure variant, with one that
 * follows a profile. The finished canvas becomes a glyph placed back at the corner of the bounds.
 * Coordinates are pixels, and y grows downwards.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/glyph/canvas.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/pen/pressure.hpp"
#include "core/render/glyph/stroke.hpp"

namespace talvine::render::glyph::pen {
namespace {

/// Each line is cut into about this many pieces, over each of which the width changes linearly.
constexpr float kPressurePieces = 16;

PixelBounds bounds_of(const Polylines& lines, float margin) {
    PixelBounds bounds;
    for (const Polyline& line : lines) {
        for (const Point p : line) {
            bounds.include(floor_to<int>(p.x - margin), floor_to<int>(p.y - margin));
            bounds.include(ceil_to<int>(p.x + margin), ceil_to<int>(p.y + margin));
        }
    }
    return bounds;
}

/// Centres a fine pen's dot on a pixel; between pixels it would fade away.
Point dot_snap(const Polyline& line, float width) {
    // A single segment shorter than a pixel counts as a dot. One from (3.1, 5) to (3.5, 5) has its
    // middle at 3.3, so it moves by -0.3 in x. Other lines, and pens of 1.5 pixels or more, get a
    // zero shift.
    if (width >= 1.5F || line.size() != 2 || length(line[1] - line[0]) >= 1) return {};
    const Point middle = (line[0] + line[1]) * 0.5F;
    return Point{std::round(middle.x), std::round(middle.y)} - middle;
}

void draw_even(GrayImage& canvas, const Polyline& line, float width) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        stroke::draw_segment(canvas, {line[i - 1], line[i], width, width});
    }
}

void draw_swelling(GrayImage& canvas, const Polyline& line, float width, float swell,
                   const PressureProfile& profile) {
    float total = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        total += length(line[i] - line[i - 1]);
    const auto width_at = [&](float arc) {
        return width + swell * profile.at(std::min(1.0F, arc / total));
    };

    float arc = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Point delta = line[i] - line[i - 1];
        const float span = length(delta);
        // Skipping a repeated point also means that `total` is positive whenever `width_at`
        // divides by it.
        if (span == 0) continue;
        // Pieces are shared out by length: spans of 30 and 10 pixels get 12 and 4, and a very
        // short one still gets 1.
        const int pieces = std::max(1, ceil_to<int>(kPressurePieces * span / total));
        Point from = line[i - 1];
        float from_width = width_at(arc);
        for (int piece = 1; piece <= pieces; ++piece) {
            const float t = static_cast<float>(piece) / pieces;
            const Point to = line[i - 1] + delta * t;
            const float to_width = width_at(arc + span * t);
            stroke::draw_segment(canvas, {from, to, from_width, to_width});
            from = to;
            from_width = to_width;
        }
        arc += span;
    }
}

/// Neighbouring lines of a symbol are pressed differently.
PressureProfile profile_of_line(Variant pressure, std::size_t line_index) {
    if (line_index % 2 == 0) return {pressure.tx(), pressure.ty()};
    // A quarter turn of the offsets, which keeps both in range: (0.5, -0.2) becomes (-0.2, -0.5).
    return {pressure.ty(), -pressure.tx()};
}

}  // namespace

Result<Glyph> stroke_polylines(float width, float advance, const Polylines& lines,
                               std::optional<Variant> pressure) {
    // A hairline has no room to thin out, so the swell sets in with the width.
    const float swell = pressure ? std::clamp((width - 0.7F) / 0.9F, 0.0F, 1.0F) * width : 0;
    // The margin is half of the widest possible line plus half a pixel, which is also the most
    // that `dot_snap` can move a dot along either axis.
    const PixelBounds bounds = bounds_of(lines, (width + 1 + PressureProfile::kPeak * swell) / 2);
    if (bounds.empty()) return Glyph::blank(advance);

    InkCoverage canvas = TRY(new_canvas(bounds));
    const Point origin = point_at(bounds.left, bounds.top);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Polyline line = translated(lines[k], dot_snap(lines[k], width) - origin);
        if (pressure) {
            draw_swelling(canvas, line, width, swell, profile_of_line(*pressure, k));
        } else {
            draw_even(canvas, line, width);
        }
    }
    Glyph glyph = trimmed_glyph(std::move(canvas), advance, bounds.left, bounds.top);
    glyph.advance = max_of(advance, glyph.right());
    return glyph;
}

}  // namespace talvine::render::glyph::pen
