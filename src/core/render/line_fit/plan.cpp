#include "core/render/line_fit/plan.hpp"

#include <algorithm>
#include <utility>

#include "core/render/line_fit/measure.hpp"

namespace talvine::render::line {
namespace {

/// Pixels by which the hand's turn may raise one end of a formula above the other, where rules
/// pass close by: turned about its middle, each end moves half of it.
constexpr float kTurnReach = 2;

/// Moves the rows of a sign up within its glyph's bitmap.
void step_sign(InkCoverage& bitmap, const SignStep& sign) {
    for (std::int64_t row = sign.top; row < sign.bottom; ++row) {
        for (std::int64_t column = 0; column < sign.end; ++column) {
            bitmap.at(column, row - sign.rise) = std::exchange(bitmap.at(column, row), 0);
        }
    }
}

void apply(const Move& move, PlacedGlyph& placed, bool hard) {
    glyph::Glyph& glyph = placed.glyph;
    if (move.within) glyph.fit_within(move.within->width, move.within->height, hard);
    if (move.size) glyph.resample(move.size->width, move.size->height, hard);
    if (move.advance) glyph.advance = *move.advance;
    if (move.top) placed.y = *move.top - glyph.top;
    placed.y += move.down;
    placed.x -= move.left;
    if (move.sign) step_sign(glyph.bitmap, *move.sign);
    if (move.steady) {
        // Turned about its middle, each end of the piece moves half of `kTurnReach`.
        placed.max_turn = std::min(placed.max_turn, kTurnReach / std::max(glyph.width(), 1));
    }
}

}  // namespace

Plan stay(const Line& glyphs) {
    return Plan(glyphs.size());
}

Plan shift(const Line& glyphs, int rows) {
    Plan plan = stay(glyphs);
    for (Move& move : plan) {
        move.down = rows;
    }
    return plan;
}

void squeeze(Plan& plan, const Line& glyphs, const std::vector<bool>& chosen, int top, int height,
             int squeezed, int new_top) {
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        const glyph::Glyph& glyph = placed.glyph;
        if (!glyph.inked || !chosen[index]) continue;
        const std::int64_t offset = placed.ink_top() - top;
        const std::int64_t first = offset * squeezed / height;
        const std::int64_t end = ((offset + glyph.height()) * squeezed + height - 1) / height;
        Move& move = plan[index];
        if (end - first != glyph.height()) {
            move.size = {static_cast<std::uint32_t>(glyph.bitmap.width),
                         static_cast<std::uint32_t>(end - first)};
        }
        move.top = new_top + static_cast<int>(first);
    }
}

void apply(const Plan& plan, Line& glyphs, bool hard) {
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        apply(plan[index], glyphs[index], hard);
    }
}

void follow(LineMetrics& metrics, Line& glyphs, const Plan& plan) {
    apply(plan, glyphs, metrics.hard);
    measure(metrics, glyphs);
}

}  // namespace talvine::render::line
