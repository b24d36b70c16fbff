/*
 * Expands stroke templates into polylines at a given scale and distorts finished symbols to suit
 * the font's slant and, in the loose style, a hurried hand.
 */
#include "core/render/glyph/pen/shape.hpp"

#include <algorithm>
#include <array>

namespace talvine::render::glyph::pen {
namespace {

/// How a hurried hand distorts a symbol.
struct Slouch {
    /// Columns per row.
    float lean;
    /// Of the right end, as a fraction of the font size.
    float lift;
};

constexpr std::array<Slouch, 4> kSlouches{
    {{0.09F, 0.055F}, {0.18F, 0.035F}, {0.04F, 0.075F}, {0.13F, 0.05F}}};

}  // namespace

Polyline quad_path(const PathTable& table, float scale) {
    const auto scaled = [&](PathPoint p) { return Point{p.x * scale / 100, p.y * scale / 100}; };
    Polyline line{scaled(table.front())};
    // Points after the first are taken in pairs, so a table has an odd number of entries; five
    // make two curved pieces.
    for (std::size_t i = 2; i < table.size(); i += 2) {
        append_quadratic(line, scaled(table[i - 1]), scaled(table[i]));
    }
    return line;
}

Polylines quad_paths(const std::vector<PathTable>& tables, float scale) {
    Polylines lines;
    for (const PathTable& table : tables)
        lines.push_back(quad_path(table, scale));
    return lines;
}

void shape_symbol(Polylines& lines, const GlyphContext& context, float size, float width,
                  float axis, std::optional<Variant> loose) {
    for_each_point(lines, [&](Point& p) { p.x += (axis - p.y) * context.slant; });
    if (!loose) return;

    const Slouch slouch = kSlouches.at(loose->index);
    for_each_point(lines, [&](Point& p) {
        // Taken before either coordinate changes. At size 40 a lift of 0.055 raises the right end
        // by 2.2 pixels and the middle by 0.55, while the left end leans 0.07 more and the right
        // end 0.07 less than `lean`.
        const float across = std::clamp(p.x / std::max(1.0F, width), 0.0F, 1.0F);
        p.x += ((0.5F - across) * 0.14F + slouch.lean) * (axis - p.y);
        p.y -= size * slouch.lift * across * across;
    });
}

}  // namespace talvine::render::glyph::pen
