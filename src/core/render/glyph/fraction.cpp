/*
 * Draws both halves and the bar as separate glyphs, then rasterizes them onto one canvas. The
 * halves come first because the wider one sets the bar's length, and a drawn x gives the axis from
 * which all vertical offsets are measured.
 */
#include "core/render/glyph/fraction.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/gesture.hpp"
#include "core/render/glyph/layout.hpp"

namespace talvine::render::glyph::source {
namespace {

bool is_single_fraction(const text::ItemList& items) {
    return items.size() == 1 && items.front().is<text::Fraction>();
}

}  // namespace

Result<Glyph> render_fraction(GlyphContext& context, const text::Fraction& fraction, float size,
                              int depth) {
    // At size 40 the parts are drawn at 30, and at size 12 they stop at 10.
    const float part_size = reduced_size(size, 0.76F, 10);
    Glyph numerator = TRY(render_math_run(context, fraction.numerator, part_size, depth + 1));
    Glyph denominator = TRY(render_math_run(context, fraction.denominator, part_size, depth + 1));
    const Glyph x = TRY(render_char(context, U'x', size));
    const int axis = (x.top + x.bottom()) / 2;

    // Loose bars have uneven ends, so the main bar of a double fraction must be clearly longer.
    const bool holds_fraction =
        is_single_fraction(fraction.numerator) || is_single_fraction(fraction.denominator);
    const int pad = std::max(3, round_to<int>(0.12F * size));
    const int overhang =
        context.math_loose && holds_fraction ? std::max(3, round_to<int>(0.23F * size)) : pad;
    // At size 40 the pad is 5, so halves at most 50 wide get a bar length of 60, or 68 with the
    // overhang of 9. The advance adds one more pad.
    const int length = std::max(numerator.width(), denominator.width()) + 2 * overhang;
    const auto advance = static_cast<float>(pad + length);
    Glyph bar = TRY(gesture::fraction_bar(context, size, axis, length, advance));

    const int gap = std::max(2, round_to<int>(0.08F * size));
    const int clearance = (ceil_to<int>(context.pen_width(size)) + 1) / 2 + gap;
    const auto centred = [&](Glyph& part, int y) {
        // Subtracting `left` centres the ink, not the pen origin.
        const int part_x = (length - part.width()) / 2 - part.left;
        return PlacedGlyph{std::move(part), part_x, y};
    };
    // `bottom()` lies one past the last row, so the + 1 below the axis leaves both halves equally
    // far from it. The bar is already drawn at the axis and needs no offset.
    const std::array parts{centred(numerator, axis - clearance - numerator.bottom()),
                           centred(denominator, axis + clearance + 1 - denominator.top),
                           PlacedGlyph{std::move(bar)}};
    return rasterize(advance, parts);
}

}  // namespace talvine::render::glyph::source
