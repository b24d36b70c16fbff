#pragma once

#include "base/numeric.hpp"

namespace talvine::render::line {

/// Ink taller than this many bands is a structure that may span several rows; a line up to it is
/// squeezed into one.
inline constexpr float kMaxSqueeze = 1.2f;

/// A row of lined paper, in rows from the baseline of the line written on the rule under it, which
/// is at 0: upward is negative. A line's body ends the gap above that rule, and twice the gap stays
/// under the rule over it, as a formula's pen strokes spread further; the band between is what
/// writing fills.
struct Row {
    /// The distance between two rules, which need not be whole pixels.
    float pitch = 0;
    /// The paper between the body of a line and the rule under it.
    int gap = 0;
    /// The whole rows between two rules.
    int rows = 0;
    int band = 0;
    /// The band's first row, the first whose top lies twice the gap or more below the rule over the
    /// row, and the row after its last.
    int top = 0;
    int bottom = 0;

    Row() = default;
    Row(float pitch, float gap)
        : pitch(pitch),
          gap(saturate_cast<int>(gap)),
          rows(floor_to<int>(pitch)),
          band(rows - 3 * this->gap),
          top(-this->gap - band),
          bottom(-this->gap) {}

    /// The rule `index` rules above the baseline's; rules lie at whole pitches, rounded to a row.
    int rule(int index) const { return -round_to<int>(static_cast<float>(index) * pitch); }
    /// How many rules above the baseline's the first rule at or below `row` lies.
    int rule_under(int row) const { return floor_to<int>(static_cast<float>(-row) / pitch); }
    /// How many rules above the baseline's the first rule at or above `row` lies.
    int rule_over(int row) const { return ceil_to<int>(static_cast<float>(-row) / pitch); }
};

}  // namespace talvine::render::line
