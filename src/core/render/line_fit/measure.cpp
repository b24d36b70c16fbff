/*
 * Reduces the placed glyphs of a line to the row extents that the fitting passes work from. Each
 * glyph's ink loses the ends of its strike, its foot is found above what may hang lower, and
 * `measure` takes the extremes. These go stale once a glyph moves or is scaled.
 */
#include "core/render/line_fit/measure.hpp"

#include <algorithm>

#include "base/numeric.hpp"

namespace talvine::render::line {
namespace {

/// A comma's tail may come this share of the gap nearer the rule than the body of the line.
constexpr float kCommaTailShare = 0.5f;

}  // namespace

std::pair<int, int> strike_rows(const PlacedGlyph& placed) {
    const auto height = static_cast<float>(placed.glyph.height());
    return {round_to<int>(placed.strike.above * height),
            round_to<int>(placed.strike.below * height)};
}

int head_row(const PlacedGlyph& placed) {
    return placed.ink_top() + strike_rows(placed).first;
}

int bottom_row(const PlacedGlyph& placed) {
    return placed.ink_bottom() - strike_rows(placed).second;
}

int foot_row(const PlacedGlyph& placed, float gap) {
    const int bottom = bottom_row(placed);
    switch (placed.foot) {
        // Descenders below the baseline don't count, while ink that ends above it keeps its own
        // bottom.
        case Foot::baseline: return std::min(bottom, placed.y);
        case Foot::middle: {
            // With ink from row 10 to 30 and a gap of 4, the middle is 20 and the tail may take 2
            // rows, so the foot is 28; a large gap never lifts it above the middle.
            const int top = head_row(placed);
            return std::max(top + (bottom - top) / 2,
                            bottom - floor_to<int>(kCommaTailShare * gap));
        }
        case Foot::ink: break;
    }
    return bottom;
}

int body_rows(const PlacedGlyph& placed, float gap) {
    return foot_row(placed, gap) - head_row(placed);
}

int ink_height(const LineMetrics& metrics) {
    return metrics.ink_bottom - metrics.ink_top;
}

int body_height(const LineMetrics& metrics) {
    return metrics.foot - metrics.ink_top;
}

void measure(LineMetrics& metrics, const Line& glyphs) {
    // The first inked glyph replaces the zeros, or ink from -20 to -5 would seem to reach down to
    // 0.
    bool first = true;
    metrics.ink_top = metrics.ink_bottom = metrics.foot = 0;
    int drawn_top = 0;
    int drawn_bottom = 0;
    for (const PlacedGlyph& placed : glyphs) {
        if (!placed.glyph.inked) continue;
        const int top = metrics.ruled ? head_row(placed) : placed.ink_top();
        const int bottom = metrics.ruled ? bottom_row(placed) : placed.ink_bottom();
        const int foot = foot_row(placed, metrics.gap);
        if (first || top < metrics.ink_top) metrics.ink_top = top;
        if (first || bottom > metrics.ink_bottom) metrics.ink_bottom = bottom;
        if (first || placed.ink_top() < drawn_top) drawn_top = placed.ink_top();
        if (first || placed.ink_bottom() > drawn_bottom) drawn_bottom = placed.ink_bottom();
        if (first || foot > metrics.foot) metrics.foot = foot;
        first = false;
    }
    // Both are 0 off ruled paper, where the extents already take in the strikes.
    metrics.strike_above = metrics.ink_top - drawn_top;
    metrics.strike_below = drawn_bottom - metrics.ink_bottom;
}

bool spans_rows(const Row& row, const PlacedGlyph& placed) {
    // A body exactly as tall as the row still fits it.
    return placed.glyph.inked && body_rows(placed, static_cast<float>(row.gap)) > row.rows;
}

}  // namespace talvine::render::line
