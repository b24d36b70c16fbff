#include "core/render/glyph/symbols/list_marks.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string_view>

#include "base/lookup.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/pen/shape.hpp"

namespace talvine::render::glyph::symbols {
namespace {

constexpr std::u32string_view kDots = U"•●⬤";
constexpr std::u32string_view kSquares = U"▪■◼◾";
constexpr std::u32string_view kDiamonds = U"◆";

/// The room before the mark and after it, per pixel of size.
constexpr float kBearing = 0.04F;
constexpr float kGap = 0.3F;

/// A dot is pressed in with a tight spiral that closes on itself, so that it is filled.
Polyline dot(float pen) {
    constexpr int kSteps = 32;
    constexpr float kTurns = 2.5F;
    const float outer = 1.25F * pen;
    const float inner = 0.1F * pen;
    Polyline line;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float angle = 2 * std::numbers::pi_v<float> * (kTurns * t - 0.375F);
        const float radius = outer + (inner - outer) * t;
        // A pressed dot comes out a little wider than high.
        line.push_back({radius * std::cos(angle), 0.9F * radius * std::sin(angle)});
    }
    return line;
}

/// The outline once round, and then into the middle to fill it.
Polyline closed_figure(std::initializer_list<Point> corners) {
    Polyline line(corners);
    line.push_back(line.front());
    line.push_back({0, 0});
    return line;
}

Polyline mark_line(char32_t c, float pen) {
    if (is_among(c, kSquares)) {
        const float half = 0.95F * pen;
        return closed_figure({{-half, -half}, {half, -half}, {half, half}, {-half, half}});
    }
    if (is_among(c, kDiamonds)) {
        const float half = 1.3F * pen;
        return closed_figure({{0, -half}, {half, 0}, {0, half}, {-half, 0}});
    }
    return dot(pen);
}

/// How far the centre line reaches from the middle of the mark.
float reach(const Polyline& line) {
    float most = 0;
    for (const Point p : line)
        most = std::max(most, std::abs(p.x));
    return most;
}

}  // namespace

bool is_list_mark(char32_t c) {
    return is_among(c, kDots) || is_among(c, kSquares) || is_among(c, kDiamonds);
}

Result<Glyph> draw_list_mark(const GlyphContext& context, char32_t c, float size) {
    const float pen = context.pen_width(size);
    Polylines lines{mark_line(c, pen)};
    const float half_width = reach(lines.front()) + 0.5F * pen;
    const float axis = context.x_center * size;
    translate(lines, {kBearing * size + half_width, axis});
    const float width = kBearing * size + 2 * half_width;
    pen::shape_symbol(lines, context, size, width, axis, std::nullopt);
    // Too short to bow.
    return pen::trace_polylines(context, size, width + kGap * size, lines, 0);
}

}  // namespace talvine::render::glyph::symbols
