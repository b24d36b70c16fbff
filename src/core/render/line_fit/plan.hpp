#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/render/line_fit/line_metrics.hpp"
#include "core/render/placed_glyph.hpp"

/// What a pass of the line fit would do to the glyphs of a line. A pass looks at the line and
/// decides; `apply` then moves and resizes the glyphs, the same way for every pass.
namespace talvine::render::line {

/// The ink of a sign that leads its glyph's group, in columns and rows of the glyph's bitmap, and
/// how many rows it steps up within it: the sign is part of the group's glyph (see `group_sign`),
/// so it steps off a rule by its rows moving inside the bitmap.
struct SignStep {
    std::int64_t end = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    int rise = 0;
};

/// What one glyph undergoes, in this order.
struct Move {
    /// Scaled down, never up, until its ink and advance fit within this box.
    struct Bounds {
        float width = 0;
        float height = 0;
    };
    /// Its bitmap resampled to this size.
    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    std::optional<Bounds> within;
    std::optional<Size> size;
    std::optional<float> advance;
    /// The row, from the baseline, at which its ink starts once it has its size.
    std::optional<int> top;
    /// Then how far it moves down and to the left.
    int down = 0;
    int left = 0;
    std::optional<SignStep> sign;
    /// The hand may turn it only a little, as a rigid piece turned whole would reach the rules.
    bool steady = false;
};

/// One move for each glyph of the line.
using Plan = std::vector<Move>;

Plan stay(const Line& glyphs);
/// Moves every glyph down by `rows`.
Plan shift(const Line& glyphs, int rows);

/// Squeezes the glyphs that `chosen` marks, whose body lies `height` rows down from `top`, to
/// `squeezed` rows down from `new_top`.
void squeeze(Plan& plan, const Line& glyphs, const std::vector<bool>& chosen, int top, int height,
             int squeezed, int new_top);

/// Scales every glyph by `scale`, with its first row at the row that `top` gives for it.
template <typename Top>
Plan scaled(const Line& glyphs, float scale, Top top) {
    Plan plan = stay(glyphs);
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const glyph::Glyph& glyph = glyphs[index].glyph;
        plan[index].within =
            Move::Bounds{scale * static_cast<float>(glyph.width()),
                         std::max(scale * static_cast<float>(glyph.height()), 1.0f)};
        plan[index].top = top(glyphs[index]);
    }
    return plan;
}

void apply(const Plan& plan, Line& glyphs, bool hard);
/// Applies what a pass decided and measures the line again.
void follow(LineMetrics& metrics, Line& glyphs, const Plan& plan);

}  // namespace talvine::render::line
