#include "core/render/glyph/symbols/loose.hpp"

#include <algorithm>
#include <cmath>

#include "base/lookup.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/symbols/loose_designs.hpp"
#include "core/render/glyph/symbols/loose_strokes.hpp"

namespace talvine::render::glyph::symbols {
namespace {

/// Gives the displacement of a point by the variant's offsets. Both are in units of the scale.
using Bend = Point (*)(Point p, float tx, float ty);

float unit_clamp(float value) {
    return std::clamp(value, 0.0F, 1.0F);
}

/// For tall symbols: the top follows the first offset, the bottom the second.
Point bend_ends(Point p, float tx, float ty) {
    const float top = unit_clamp((-0.16F - p.y) / 0.34F) * tx;
    const float bottom = unit_clamp((p.y - 0.08F) / 0.42F) * ty;
    return {0.09F * top - 0.105F * bottom, 0.09F * bottom + 0.055F * top};
}

Point bend_xi(Point p, float tx, float ty) {
    const float tail = unit_clamp(2 * p.y) * ty;
    return {0.28F * tx * (p.x - 0.21F) + 0.075F * tail, 0.055F * tail};
}

Point bend_sigma(Point p, float tx, float ty) {
    const float waist = std::max(0.0F, 1 - std::abs(p.y) / 0.4F);
    const float depth = unit_clamp(p.y + 0.5F);
    return {p.x * (0.18F * tx * waist + 0.15F * ty * depth * depth), 0};
}

/// The free ends of the three bars move; the spine stays.
Point bend_exists(Point p, float tx, float ty) {
    const float depth = unit_clamp(p.y + 0.5F);
    return {0.1F * unit_clamp(1 - p.x / 0.6F) * ((1 - depth) * tx + depth * ty), 0};
}

void deform(Figure& figure, char32_t c, Variant variant, bool newer_shapes) {
    const auto apply = [&](Bend bend) {
        for_each_point(figure.lines, [&](Point& p) {
            p = p + bend(p * (1 / figure.scale), variant.tx(), variant.ty()) * figure.scale;
        });
    };
    if (newer_shapes && (is_among(c, U"ζξ") || is_integral(c))) apply(bend_ends);
    if (c == U'ξ') apply(bend_xi);
    if (c == U'Σ') apply(bend_sigma);
    if (is_among(c, U"∃∄")) apply(bend_exists);
}

/// Moves a figure that is centred on y = 0 onto the line; returns the row about which it leans.
float place_on_line(Figure& figure, char32_t c, float x_center) {
    if (is_greek(c) && !is_among(c, U"Σσζξς")) return x_center;
    float axis = x_center;
    if (c == U'Σ') axis = -0.46F * figure.scale;
    if (c == U'σ') axis = -0.34F * figure.scale;
    translate(figure.lines, {0, axis});
    return axis;
}

}  // namespace

Result<std::optional<Glyph>> draw_loose_symbol(const GlyphContext& context, char32_t c, float size,
                                               Variant variant) {
    const Design* design = find_loose_design(c, {variant, size, context.fine_above_15()});
    if (!design) return std::nullopt;

    Figure figure = design->at_size(context, size);
    add_built_strokes(figure, context, c, size, variant);
    deform(figure, c, variant, context.fine_above_15());
    const float axis = place_on_line(figure, c, context.x_center * size);
    pen::shape_symbol(figure.lines, context, size, figure.width, axis, variant);

    // The strokes of a small operator are too short to show a change of pressure.
    const float advance = pen::symbol_advance(size, figure.width);
    if (context.fine_above_14() && (is_greek(c) || is_big_operator(c))) {
        return pen::stroke_polylines(context.pen_width(size), advance, figure.lines, variant);
    }
    return pen::draw_loose(context, size, advance, figure.lines);
}

}  // namespace talvine::render::glyph::symbols
