/*
 * Turns a pen and a frame into the centre line of a radical sign, then inks it. Both public
 * functions ask for the neat gesture first, then for the loose variant, and otherwise follow the
 * font's template. They differ in the roof and in the fine level from which a loose sign gets
 * pressure. Coordinates grow downwards, so subtracting a positive y from a point moves it up. The
 * curve helpers append to the line they are given, so the hook has to be complete up to its corner
 * before a roof is added.
 */
#include "core/render/glyph/radical/sign.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/render/glyph/gesture.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/radical/native_sign.hpp"

namespace talvine::render::glyph::radical {
namespace {

/// One of the four ways to write a loose sign.
struct HookForm {
    /// How far the roof stops short, as a share of the gap after the radicand.
    float shortening;
    /// Where the bottom lies within the hook's span, above fine level 15 and up to it.
    float newer_vertex;
    float older_vertex;
    /// The length of the older hook's tick, as a fraction of the font size.
    float tick;
};

// The row is picked by `variant.index`, and `at` throws for an index above 3. `append_curved_roof`
// also tells its shapes apart by this index, so reordering the rows would pair hooks with other
// roofs.
constexpr std::array<HookForm, 4> kHookForms{{
    {0.85F, 0.62F, 0.18F, 0.072F},
    {0.25F, 0.38F, 0.14F, 0.048F},
    {0.95F, 0.78F, 0.20F, 0.100F},
    {0.56F, 0.46F, 0.16F, 0.084F},
}};

/// The font's sign shifts the hook's bottom by how much it differs from this.
constexpr float kTypicalVertex = 0.42F;

/// A tick that falls into a rounded V, and a curved upstroke.
Polyline newer_hook(float font_vertex, float size, const SignFrame& frame, Variant variant) {
    const float tx = variant.tx();
    const float ty = variant.ty();
    const float height = std::max(1, frame.height() - 1);
    // With the first form and a font vertex of 0.50, the share is 0.62 + 0.25 * 0.08 = 0.64 of the
    // hook's span; `tx` then moves it by up to 0.07 for each unit.
    const float share =
        kHookForms.at(variant.index).newer_vertex + 0.25F * (font_vertex - kTypicalVertex);
    const Point vertex{frame.left() + frame.hook_span() * (share + 0.07F * tx),
                       frame.bottom - 1.0F};
    const Point corner = frame.corner();

    // The font size sets the tick, and the frame caps it: at size 40 and `ty` 0 it is 6.2 high,
    // but at a height of 20 the cap of 4.6 wins. The width is limited so that the tick starts no
    // more than half a pixel left of the frame.
    const float tick_height = std::min(0.23F * height, size * (0.155F + 0.034F * ty));
    const float tick_width =
        std::min(vertex.x - frame.left() + 0.5F, tick_height * (1.04F + 0.24F * tx));
    const float run = corner.x - vertex.x;
    const float bend = std::min(0.22F * run, 0.18F * tick_height);
    const float turn = std::min(0.12F * height, size * (0.055F + 0.018F * tx));

    Polyline line{vertex - Point{tick_width, tick_height}};
    append_quadratic(line, vertex - Point{0.82F * tick_width, 0.34F * tick_height},
                     vertex - Point{bend, 0.3F * bend});
    // The control point lies below the vertex, yet the curve itself stays about 0.09 * `bend`
    // above it, so rounding the V does not push the centre line below the vertex's row.
    append_quadratic(line, vertex + Point{0, 0.35F * bend}, vertex + Point{0.19F * bend, -bend});
    append_quadratic(line, vertex + Point{run * (0.35F + 0.13F * ty), -0.48F * height},
                     corner + Point{-turn, 0.95F * turn});
    // The last control point is level with the corner, so the stroke arrives there horizontally
    // and a roof can continue it without a kink.
    append_quadratic(line, corner - Point{0.6F * turn, 0}, corner);
    return line;
}

/// A short tick, a sharp V and a straight upstroke.
Polyline older_hook(float font_vertex, float size, const SignFrame& frame, Variant variant) {
    const HookForm& form = kHookForms.at(variant.index);
    const float share = form.older_vertex + 0.15F * (font_vertex - kTypicalVertex);
    const Point vertex{frame.left() + frame.hook_span() * (share + 0.045F * variant.tx()),
                       frame.bottom - 1.0F};
    const Point corner = frame.corner();

    // The clamp bounds what the variant may add: the third form already has 0.100, so a positive
    // `ty` leaves it at 0.1. The caps below shrink the tick and the turn further in a small frame.
    const float tick = std::clamp(form.tick + 0.024F * variant.ty(), 0.03F, 0.1F);
    const float tick_height = std::min(0.15F * frame.height(), tick * size);
    const float tick_width = std::min(0.22F * frame.hook_span(), 0.52F * tick_height);
    const float turn_height = std::min(0.1F * frame.height(), 0.095F * size);
    const float turn_width = std::min(turn_height, 0.23F * (corner.x - vertex.x));

    Polyline line{vertex - Point{tick_width, tick_height}, vertex,
                  corner + Point{-turn_width, turn_height}};
    append_quadratic(line, corner - Point{0.48F * turn_width, 0}, corner);
    return line;
}

/// The loose sign up to the corner of the frame.
Polyline hook_stroke(const GlyphContext& context, const SignPen& pen, const SignFrame& frame) {
    // Dereferences `pen.loose`, so callers must have checked that it is present, as both do.
    const auto hook = context.fine_above_15() ? newer_hook : older_hook;
    return hook(context.radical_vertex_x, pen.size, frame, *pen.loose);
}

/// The font's template in the frame, joined straight.
Polyline straight_template(const RadicalTemplate& points, const SignFrame& frame) {
    Polyline line;
    for (const auto [u, v] : points) {
        line.push_back(
            {frame.left() + u * frame.hook_span(), frame.top + v * (frame.height() - 1)});
    }
    return line;
}

/// The template with rounded corners. With `roof` it also turns the last corner, and ends just
/// after it.
Polyline template_polyline(const RadicalTemplate& points, float size, const SignFrame& frame,
                           bool roof) {
    // Entry i - 1 belongs to point i of the path, and the end points have none. Four entries
    // therefore serve a path of at most six points, the roof's end included.
    constexpr std::array kCornerRadii{0.045F, 0.018F, 0.018F, 0.075F};
    Polyline path = straight_template(points, frame);
    if (roof) path.push_back({frame.roof_end().x, path.back().y});

    Polyline line{path.front()};
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        const Point back = path[i - 1] - path[i];
        const Point ahead = path[i + 1] - path[i];
        // A corner takes at most a fifth of either side, so the curves of two neighbouring corners
        // cannot meet on the side they share.
        const float radius =
            std::min({kCornerRadii[i - 1] * size, 0.2F * length(back), 0.2F * length(ahead)});
        // This also catches a side of length zero, whose radius is 0, before the divisions by
        // length below.
        if (radius < 0.01F) {
            line.push_back(path[i]);
            continue;
        }
        line.push_back(path[i] + back * (radius / length(back)));
        append_quadratic(line, path[i], path[i] + ahead * (radius / length(ahead)));
    }
    if (!roof) line.push_back(path.back());
    return line;
}

/// The loose roof up to fine level 13: level, rising, or arched.
void append_curved_roof(Polyline& line, float end_x, float size, Variant variant) {
    const Point start = line.back();
    const float span = end_x - start.x;
    float middle_rise = 0;
    float end_rise = 0;
    // A `ty` under -0.3 makes any roof level. Otherwise, at size 40 and a span of 50, form 2 ends
    // 5 higher, and form 3 has its control point 1.4 higher and ends 0.49 lower than it began.
    const bool curved = variant.ty() >= -0.3F;
    if (curved && variant.index == 2) {
        end_rise = std::min(0.22F * size, 0.1F * span);
        // Half the end's rise puts the control point on the chord, so this roof climbs in a
        // straight line.
        middle_rise = end_rise / 2;
    } else if (curved && variant.index == 3) {
        middle_rise = std::min(0.07F * size, 0.028F * span);
        end_rise = -0.35F * middle_rise;
    }
    append_quadratic(line, start + Point{span / 2, -middle_rise}, {end_x, start.y - end_rise});
}

/// `pressure` counts only from fine level 12 on, where the pen matches the radicand.
Result<Glyph> ink_sign(const GlyphContext& context, const SignPen& pen, const SignFrame& frame,
                       const Polyline& line, std::optional<Variant> pressure) {
    const float advance = frame.advance(pen.size);
    if (context.fine_level() < 12) return pen::draw_loose(context, pen.size, advance, {line});
    return pen::stroke_polylines(pen.width, advance, {line}, pressure);
}

bool has_neat_gesture(const GlyphContext& context) {
    return context.fine_selected_19 && !context.math_loose;
}

Result<Glyph> draw_neat_gesture(const GlyphContext& context, const SignPen& pen,
                                const SignFrame& frame) {
    const Variant variant = gesture::neat_variant(context, U'√');
    // With its roof the template ends just after the last corner, and `extend_rule` carries the
    // line on from there to the frame's right edge.
    Polyline line = template_polyline(context.radical_points, pen.size, frame, /*roof=*/true);
    gesture::extend_rule(variant, line, frame.right, pen.size, /*new_shape=*/false);
    return pen::stroke_polylines(pen.width, frame.advance(pen.size), {line}, variant);
}

Result<Glyph> draw_loose_sign(const GlyphContext& context, const SignPen& pen,
                              const SignFrame& frame) {
    const Variant variant = *pen.loose;
    // At size 40 the gap is round(3.6) = 4, so the four forms stop 3, 1, 3 and 2 pixels short of
    // the frame's right edge. The floor keeps the end on a whole pixel's distance.
    const float gap = std::max(2.0F, std::round(0.09F * pen.size));
    const float end_x = frame.right - std::floor(gap * kHookForms.at(variant.index).shortening);
    Polyline line = hook_stroke(context, pen, frame);
    if (context.fine_level() > 13) {
        gesture::extend_rule(variant, line, end_x, pen.size, context.fine_above_15());
    } else {
        append_curved_roof(line, end_x, pen.size, variant);
    }
    return ink_sign(context, pen, frame, line, context.fine_above_14() ? pen.loose : std::nullopt);
}

}  // namespace

Result<Glyph> draw_radical(const GlyphContext& context, const SignPen& pen,
                           const SignFrame& frame) {
    if (has_neat_gesture(context)) return draw_neat_gesture(context, pen, frame);
    if (pen.loose) return draw_loose_sign(context, pen, frame);
    // This has to come before the template: past it the fine level is at least 12, so `ink_sign`
    // strokes the line with the pen's own width.
    if (context.fine_level() < 12) return native_sign(context, pen.size, frame);

    Polyline line = straight_template(context.radical_points, frame);
    line.push_back(frame.roof_end());
    return ink_sign(context, pen, frame, line, std::nullopt);
}

// There is no native branch here: a plain sign below fine level 12 still follows the template, and
// `ink_sign` hands it to `draw_loose`. A loose sign gets pressure only above fine level 15, one
// level later than with a roof.
Result<Glyph> draw_roofless(const GlyphContext& context, const SignPen& pen,
                            const SignFrame& frame) {
    Polyline line;
    if (has_neat_gesture(context)) {
        line = template_polyline(context.radical_points, pen.size, frame, /*roof=*/false);
    } else if (pen.loose) {
        line = hook_stroke(context, pen, frame);
    } else {
        line = straight_template(context.radical_points, frame);
    }
    return ink_sign(context, pen, frame, line, context.fine_above_15() ? pen.loose : std::nullopt);
}

}  // namespace talvine::render::glyph::radical
