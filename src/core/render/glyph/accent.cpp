/*
 * Draws the base run, lays pen strokes for the mark around its ink box, and has `rasterize` merge
 * both into one glyph. The strokes are planned in the base's own coordinates, with y growing
 * downwards, so the base is placed without an offset. A mark that reaches past the base raises the
 * advance in that merge.
 */
#include "core/render/glyph/accent.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"

namespace talvine::render::glyph::source {
namespace {

constexpr char32_t kGrave = 0x0300;
constexpr char32_t kAcute = 0x0301;
constexpr char32_t kCircumflex = 0x0302;
constexpr char32_t kTilde = 0x0303;
constexpr char32_t kBreve = 0x0306;
constexpr char32_t kDotAbove = 0x0307;
constexpr char32_t kDiaeresis = 0x0308;
constexpr char32_t kCaron = 0x030C;
constexpr char32_t kLowLine = 0x0332;
constexpr char32_t kVectorArrow = 0x20D7;

/// Marks that could not be told apart if they were as narrow as an i.
bool needs_room(char32_t mark) {
    constexpr std::array kMarks{kGrave, kAcute, kCircumflex, kTilde, kBreve, kCaron, kVectorArrow};
    return std::ranges::find(kMarks, mark) != kMarks.end();
}

std::vector<PenStroke> mark_strokes(char32_t mark, const Glyph& base, float size) {
    const int gap = std::max(2, round_to<int>(0.1F * size));
    const int width = std::max(1, round_to<int>(0.035F * size));
    const int peak = std::max(3, round_to<int>(0.12F * size));
    // `bottom()` is the row just past the ink, so adding the gap goes below the base and
    // subtracting it from `top` goes above.
    const int y = mark == kLowLine ? base.bottom() + gap : base.top - gap;

    // At size 40 these marks span 14 pixels: a base 5 wide spans 4 from its first to its last
    // column, so the widening is 10. A wider base would give a negative number, which becomes 0.
    const int widening =
        needs_room(mark) ? std::max(0, round_to<int>(0.34F * size) - (base.width() - 1)) : 0;
    const int centre = (base.left + base.right() - 1) / 2;
    const int left = base.left - widening / 2;
    // Takes the rest of the widening, so that an odd pixel is not lost: 5 gives 2 on the left and
    // 3 on the right.
    const int right = base.right() - 1 + widening - widening / 2;
    const int third = left + (right - left) / 3;
    const int two_thirds = left + 2 * (right - left) / 3;

    const auto line = [&](std::vector<PixelPoint> points) {
        return PenStroke{std::move(points), width};
    };
    // A single point would draw nothing, as strokes are drawn between neighbouring points.
    const auto dot = [&](int x) { return PenStroke{{{x, y}, {x, y}}, width + 1}; };
    switch (mark) {
        case kGrave: return {line({{centre - 2, y - 5}, {centre + 3, y}})};
        case kAcute: return {line({{centre - 2, y}, {centre + 3, y - 5}})};
        case kCircumflex: return {line({{left, y}, {centre, y - peak}, {right, y}})};
        case kTilde:
            return {line({{left, y}, {third, y - 2}, {two_thirds, y + 1}, {right, y - 1}})};
        case kBreve: return {line({{left, y - 3}, {third, y}, {two_thirds, y}, {right, y - 3}})};
        case kDotAbove: return {dot(centre)};
        case kDiaeresis: return {dot(centre - gap), dot(centre + gap)};
        case kCaron: return {line({{left, y - 3}, {centre, y}, {right, y - 3}})};
        // The shaft is raised by `peak` so that the lower barb ends at y and still keeps the gap
        // to the base.
        case kVectorArrow:
            return {line({{left, y - peak}, {right, y - peak}}),
                    line({{right - peak, y - 2 * peak}, {right, y - peak}, {right - peak, y}})};
        default: return {line({{left, y}, {right, y}})};
    }
}

}  // namespace

Result<Glyph> render_accent(GlyphContext& context, const text::Accent& accent, float size,
                            int depth) {
    Glyph base = TRY(render_math_run(context, accent.base, size, depth + 1));
    const std::vector<PenStroke> strokes = mark_strokes(accent.mark, base, size);
    // Read before the base is moved into the array below.
    const float advance = base.advance;
    return rasterize(advance, std::array{PlacedGlyph{std::move(base)}}, strokes,
                     context.fine_below_2());
}

}  // namespace talvine::render::glyph::source
