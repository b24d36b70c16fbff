/*
 * Bends long rules like a moving pen and shades the edges of font glyphs. `extend_rule` turns a
 * variant into a gesture, samples one of two deflection curves along the span and appends the
 * points to the rule. `fraction_bar` chooses between a loose and a neat bar, which use
 * `extend_rule` unless their settings ask for a straight line. The loose bar also advances the
 * symbol counter in the shared context.
 */
#include "core/render/glyph/gesture.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "base/numeric.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/pen/pressure.hpp"

namespace talvine::render::glyph::gesture {
namespace {

constexpr int kGestureSteps = 32;
constexpr char32_t kFractionBarKey = U'―';

/// The three movements of a rule, each in -1..1.
struct Gesture {
    /// The quick dip or lift after pen-down, which then stays.
    float settle;
    /// The arc over the whole length.
    float sag;
    /// The turn at the end.
    float flick;
    /// The pen is already moving when the rule begins, so it must not turn abruptly.
    bool continued;
};

/// Rises quickly from 0 to 1.
float onset(float t) {
    // Already about 0.52 at t = 0.1 and 0.87 at t = 0.25.
    return 1 - std::pow(1 - t, 7.0F);
}

float new_deflection(const Gesture& gesture, float t) {
    // Squaring brings the slope at t = 0 from 7 down to 0, so a rule that continues a stroke
    // leaves it level.
    const float eased = gesture.continued ? onset(t) * onset(t) : onset(t);
    // Start and duration add up to 1, so the flick is complete just at the end of the rule: a
    // settle of 1 runs it from 0.82, a settle of -1 from 0.70.
    const float flick_start = 0.76F + 0.06F * gesture.settle;
    const float flick =
        std::clamp((t - flick_start) / (0.24F - 0.06F * gesture.settle), 0.0F, 1.0F);
    // Every term is 0 at t = 0, which joins the curve to the start point. The flick term begins
    // without slope, so there is no corner where it sets in.
    return (2 - flick) * gesture.flick * flick * flick + 3.8F * gesture.sag * t * (1 - t) * eased +
           0.72F * gesture.settle * eased;
}

float old_deflection(const Gesture& gesture, float t) {
    const float eased = gesture.continued ? onset(t) : 1;
    // The sixth power holds the flick back: at t = 0.75 it has reached less than a fifth of its
    // height.
    return 0.72F * gesture.flick * std::pow(t, 6.0F) +
           eased * (2.65F * gesture.sag * t * (1 - t) + 0.62F * gesture.settle * onset(t));
}

/// Flattens a rule that would stray into the gap between it and the text above or below.
void keep_near_line(Polyline& rule, float size) {
    const float line = rule.front().y;
    // The gap that `render_fraction` leaves beside the bar, less 1.5 pixels: 1.5 at size 40, and
    // never below 0.5. Past the return, `furthest` is therefore above zero and can divide.
    const float limit = std::max(2.0F, std::round(0.08F * size)) - 1.5F;
    float furthest = 0;
    for (const Point p : rule)
        furthest = std::max(furthest, std::abs(p.y - line));
    if (furthest <= limit) return;
    // One factor for all points keeps the shape of the curve, where clamping each would cut it
    // flat.
    for (Point& p : rule)
        p.y = line + (p.y - line) * limit / furthest;
}

Result<Glyph> neat_bar(const GlyphContext& context, float size, float y, float length,
                       float advance) {
    if (!context.fine_selected_19) {
        return pen::trace_polylines(context, size, advance, {{{1, y}, {length - 1, y}}},
                                    context.bow_factor);
    }
    const Variant variant = neat_variant(context, kFractionBarKey);
    Polyline rule{{1, y}};
    extend_rule(variant, rule, length - 1, size, /*new_shape=*/false);
    return pen::stroke_polylines(context.pen_width(size), advance, {rule}, variant);
}

Result<Glyph> loose_bar(GlyphContext& context, float size, float y, float length, float advance) {
    /// How late the bar starts and how early it stops, as shares of the slack.
    struct Ends {
        float late;
        float early;
    };
    // The two shares of an entry add up to less than 1, so a bar loses less than one slack in all.
    constexpr std::array<Ends, 4> kEnds{{{0, 0.86F}, {0.92F, 0}, {0.25F, 0.5F}, {0.65F, 0.25F}}};

    const Variant variant = context.symbol_variant(kFractionBarKey);
    const Ends ends = kEnds[cycling_index(context.seed, context.symbol_counter++)];
    // Bounded by the bar's own length too, so a short bar is not eaten up: 2.8 pixels at size 40
    // for a long bar, but 1.26 for one of length 20.
    const float slack = 0.07F * std::min(size, length - 2);
    const float end_x = length - 1 - ends.early * slack;
    Polyline rule{{1 + ends.late * slack, y}};
    if (context.fine_level() <= 12) {
        rule.push_back({end_x, y});
    } else {
        extend_rule(variant, rule, end_x, size, context.fine_above_15());
    }
    if (context.fine_above_14()) {
        return pen::stroke_polylines(context.pen_width(size), advance, {rule}, variant);
    }
    return pen::draw_loose(context, size, advance, {rule});
}

}  // namespace

void extend_rule(Variant variant, Polyline& rule, float end_x, float size, bool new_shape) {
    // Chosen by the variant's index. A positive value arcs downwards, as y does.
    constexpr std::array<float, 4> kSag{0.85F, -0.85F, 0.45F, -0.45F};
    assert(!rule.empty() && "a rule has a pen-down point");

    const Point start = rule.back();
    const float span = end_x - start.x;
    const float strength = std::max(std::abs(variant.tx()), std::abs(variant.ty()));
    // No bend up to a span of 0.6 sizes, the full bend from 1.5 sizes: at size 40 a span of 42
    // gets half.
    const float room = std::clamp((span / size - 0.6F) / 0.9F, 0.0F, 1.0F);
    if (strength < 0.15F || room == 0) {
        rule.push_back({end_x, start.y});
        return;
    }

    // Built before any point is appended, because `continued` depends on whether the rule holds
    // more than its pen-down point.
    const Gesture gesture{.settle = variant.tx(),
                          .sag = strength * kSag.at(variant.index),
                          .flick = variant.ty(),
                          .continued = rule.size() > 1};
    // At size 40 and a span of 100 the size is the tighter bound: 4.32 pixels for the new shape,
    // 2.32 for the old.
    const float amplitude = room * (new_shape ? std::min(0.108F * size, 0.056F * span)
                                              : std::min(0.058F * size, 0.033F * span));
    const auto deflection = new_shape ? new_deflection : old_deflection;
    for (int step = 1; step <= kGestureSteps; ++step) {
        const float t = static_cast<float>(step) / kGestureSteps;
        rule.push_back(
            {std::lerp(start.x, end_x, t), start.y + deflection(gesture, t) * amplitude});
    }
    // A continued rule is left out because its first point belongs to the earlier stroke: the
    // distances would be measured from the wrong height, and that stroke would be squeezed as
    // well.
    if (!gesture.continued) keep_near_line(rule, size);
}

Variant neat_variant(const GlyphContext& context, char32_t key) {
    const Variant free = context.symbol_variant(key);
    const float freedom = 0.35F * context.bow_factor;
    const auto offset = [&](int drawn, float centre, int low, int high) {
        return static_cast<std::int8_t>(
            std::clamp(round_to<int>(drawn * freedom + centre), low, high));
    };
    // Index 1 selects the upward arc in `extend_rule`. With a bow factor of 1, a drawn dx of 4
    // becomes 1.4 - 3 = -1.6, hence -2; the clamp keeps dx negative whatever was drawn.
    return {.index = 1, .dx = offset(free.dx, -3, -5, -1), .dy = offset(free.dy, 2, -1, 4)};
}

Result<Glyph> fraction_bar(GlyphContext& context, float size, int y, int length, float advance) {
    return context.math_loose ? loose_bar(context, size, y, length, advance)
                              : neat_bar(context, size, y, length, advance);
}

bool is_shaded_symbol(char32_t c) {
    return is_big_operator(c) || is_greek(c);
}

void shade_glyph(Variant variant, GrayImage& bitmap, float pen_width) {
    const pen::PressureProfile profile(variant.tx(), variant.ty());
    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        const float gain =
            profile.at((y + 0.5F) / bitmap.height) * std::min(pen_width, 3.0F) * 0.5F;
        for (std::uint8_t& pixel : bitmap.row(y)) {
            // Empty and solid pixels stay as they are, so the outline cannot grow and the core
            // keeps its coverage.
            if (pixel == 0 || pixel == 255) continue;
            const float ink = pixel / 255.0F;
            // The change is strongest at half coverage and fades towards both ends: with a gain of
            // 0.2, a pixel of 128 becomes 179. The clamp keeps an edge pixel from vanishing or
            // turning solid, so the ink bounds do not move.
            pixel = std::clamp(round_to<int>((ink + 4 * ink * (1 - ink) * gain) * 255), 1, 254);
        }
    }
}

}  // namespace talvine::render::glyph::gesture
