/*
 * Lays out radicals, and root signs that stand alone, and merges index, radicand and sign into one
 * glyph. render_radical works from the inside out: the rendered radicand sets the frame's height,
 * the index sets how far the sign moves right, and only then is the sign drawn. Clearances are
 * measured on the ink actually drawn, so a sign whose roof comes too close to the radicand is
 * drawn a second time with a higher top. The index is cleared last, against the final sign. Rows
 * grow downwards, so rising means subtracting.
 */
#include "core/render/glyph/radical/radical.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/radical/pen_width.hpp"
#include "core/render/glyph/radical/sign.hpp"

namespace talvine::render::glyph::radical {
namespace {

/// Fainter pixels may touch.
constexpr std::uint8_t kInk = 96;

// The width is smaller than the index itself, because the two overlap.
struct PlacedIndex {
    /// The room it takes in front of the sign.
    int width = 0;
    /// Blank for a square root.
    PlacedGlyph placed;
};

// The row counts from the glyph's origin, without the offset of a PlacedGlyph, which the caller
// has to add. A column outside the bitmap may be asked for, hence at_or.
std::optional<int> highest_ink(const Glyph& glyph, int column) {
    for (int row = 0; row < glyph.height(); ++row) {
        if (glyph.bitmap.at_or(column, row) >= kInk) return glyph.top + row;
    }
    return std::nullopt;
}

std::optional<int> lowest_ink(const Glyph& glyph, int column) {
    for (int row = glyph.height() - 1; row >= 0; --row) {
        if (glyph.bitmap.at_or(column, row) >= kInk) return glyph.top + row;
    }
    return std::nullopt;
}

/// Puts the index above the sign's tick, which it overlaps a little.
Result<PlacedIndex> place_index(GlyphContext& context, text::ItemSpan items, float size, int top,
                                int sign_height, int depth) {
    if (items.empty()) return PlacedIndex{};
    Glyph index = TRY(render_math_run(context, items, reduced_size(size, 0.46F, 8), depth));
    // At size 40 an index 20 wide takes 20 - 6 = 14 columns; one narrower than the overlap takes
    // none.
    const int width = std::max(0, index.width() - round_to<int>(0.16F * size));
    const int x = (context.math_loose ? round_to<int>(0.12F * size) : 0) - index.left;
    // Sets the bottom of the index about a third down the sign: with a top of -34 and a height of
    // 34 it ends at -34 + 12 = -22.
    const int y = top + round_to<int>(0.34F * sign_height) - index.bottom();
    return PlacedIndex{width, {std::move(index), x, y}};
}

// Can only move the index up, as the clearance is never negative; an index without ink stays where
// it is.
void clear_index(const GlyphContext& context, PlacedGlyph& index, const PlacedGlyph& sign) {
    if (context.fine_level() >= 12) index.y -= ink_clearance(index, sign);
}

/// A loose hook grows with the radicand; a neat one is always the same.
int hook_width(const GlyphContext& context, float size, int radicand_width, int sign_height) {
    const float width = context.math_loose ? std::min({0.4F * radicand_width + 0.5F * size, size,
                                                       0.51F * sign_height + 0.07F * size + 3})
                                           : 0.46F * size;
    // At size 40, with a radicand 30 wide and a sign 34 high, the loose width is min(32, 40,
    // 23.1), so 23; the neat one is 18. The floor of 10 keeps the frame's hook span at 7 or more.
    return std::max(10, round_to<int>(width));
}

/// A roof that is not straight, or that lies on another roof, could touch the ink below it.
bool roof_needs_clearing(const GlyphContext& context, const text::Radical& radical) {
    // Nested means that the radicand is a single radical and the outer sign has no index. Below
    // level 7 such a sign still follows the rule for its style.
    const bool nested = radical.index.empty() && radical.radicand.size() == 1 &&
                        radical.radicand.front().is<text::Radical>();
    if (nested && context.fine_level() >= 7) return true;
    return context.math_loose ? context.fine_level() > 13 : context.fine_selected_19;
}

}  // namespace

Result<Glyph> render_radical(GlyphContext& context, const text::Radical& radical, float size,
                             int depth) {
    SignPen pen{.size = size, .width = pen_width(context, radical.radicand, size)};
    PlacedGlyph radicand;
    radicand.glyph = TRY(render_math_run(context, radical.radicand, size, depth + 1));
    const Glyph& body = radicand.glyph;

    const int gap = std::max(2, round_to<int>(0.09F * size));
    SignFrame frame{.top = body.top - gap};
    // The minimum height keeps the sign in shape over a low radicand: at size 40 a body from -4 to
    // 0 gives a top of -8 and a bottom of -8 + 23 = 15, below the baseline.
    frame.bottom = std::max(frame.top + round_to<int>(0.58F * size), body.bottom());
    frame.hook_width = hook_width(context, size, body.width(), frame.height());
    PlacedIndex index =
        TRY(place_index(context, radical.index, size, frame.top, frame.height(), depth + 1));
    frame.x0 = index.width;

    const int body_x = frame.x0 + frame.hook_width + std::max(1, round_to<int>(0.04F * size));
    // Taking off body.left puts the left edge of the radicand's bitmap on body_x, whatever its own
    // offset.
    radicand.x = body_x - body.left;
    frame.right = body_x + body.width() + gap;

    if (context.math_loose) {
        // Chosen once and kept in the pen, so that a second drawing uses the same variant and the
        // counter moves on by one per radical.
        pen.loose = context.symbol_variant(U'√');
        ++context.symbol_counter;
    }
    PlacedGlyph sign;
    sign.glyph = TRY(draw_radical(context, pen, frame));
    const int rise = roof_needs_clearing(context, radical) ? ink_clearance(sign, radicand) : 0;
    if (rise > 0) {
        // Only the top moves; the bottom, the hook width and the columns stay, so the radicand
        // keeps its place.
        frame.top -= rise;
        sign.glyph = TRY(draw_radical(context, pen, frame));
    }
    clear_index(context, index.placed, sign);
    return rasterize(frame.right + gap,
                     std::array{std::move(index.placed), std::move(radicand), std::move(sign)});
}

Result<Glyph> draw_sign_alone(GlyphContext& context, char32_t c, float size,
                              std::optional<Variant> loose) {
    text::ItemList degree;
    // Any character other than √ and ∛ gets the index 4.
    if (c != U'√') degree.emplace_back(text::Char{c == U'∛' ? U'3' : U'4'});
    const int height = std::max(2, round_to<int>(context.cap_height * size));
    PlacedIndex index = TRY(place_index(context, degree, size, -height, height, 0));

    const int width = std::max(4, round_to<int>(0.48F * size));
    // `bottom` keeps its default of 0, so the sign stands on the baseline; `right` leaves no room
    // for a roof.
    const SignFrame frame{
        .x0 = index.width, .hook_width = width, .top = -height, .right = index.width + width};
    const SignPen pen{size, pen_width(context, {}, size), loose};
    PlacedGlyph sign;
    sign.glyph = TRY(draw_roofless(context, pen, frame));
    if (degree.empty()) return std::move(sign.glyph);

    clear_index(context, index.placed, sign);
    // Read before the sign is moved from. The index does not widen the advance.
    const float advance = sign.glyph.advance;
    return rasterize(advance, std::array{std::move(index.placed), std::move(sign)});
}

// Returns how many rows `upper` must rise to leave a blank row above `lower`, or 0. Ink in row 10
// over ink in row 11 gives 10 - 11 + 2 = 1. Neighbouring columns count too, so that the two do not
// touch diagonally.
int ink_clearance(const PlacedGlyph& upper, const PlacedGlyph& lower) {
    // Turns a column of the upper bitmap into one of the lower bitmap.
    const int column_shift = (upper.x + upper.glyph.left) - (lower.x + lower.glyph.left);
    int rise = 0;
    for (int column = 0; column < upper.glyph.width(); ++column) {
        const std::optional<int> ceiling = lowest_ink(upper.glyph, column);
        if (!ceiling) continue;
        for (const int neighbour : {-1, 0, 1}) {
            if (const auto peak = highest_ink(lower.glyph, column + column_shift + neighbour)) {
                rise = std::max(rise, (upper.y + *ceiling) - (lower.y + *peak) + 2);
            }
        }
    }
    return rise;
}

}  // namespace talvine::render::glyph::radical
