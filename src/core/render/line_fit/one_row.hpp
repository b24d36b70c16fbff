#pragma once

#include <optional>

#include "core/render/line_fit/line_metrics.hpp"
#include "core/render/line_fit/plan.hpp"
#include "core/render/line_fit/row.hpp"

/// How a line that is no taller than a row, or a little taller, goes into one row.
namespace talvine::render::line {

/// The rows of its row that a line may fill: from `top`, below the line above, to the gap above
/// the rule.
struct Band {
    int top = 0;
    int bottom = 0;

    /// Below `above`, the first row that the line above leaves free, and from the row in which
    /// twice the gap below the rule over the row falls: a row above the band of `Row` where the
    /// pitch is not whole.
    static Band under(const Row& row, float above);
    bool holds(const LineMetrics& metrics) const {
        return metrics.ink_top >= top && metrics.foot <= bottom;
    }
};

/// Moves the body of the line into the band, squeezing it if it is a little too tall, or if it is
/// no taller than `tallest`; nothing when it is in the band already or too tall for it.
std::optional<Plan> into_band(const LineMetrics& metrics, const Line& glyphs, const Band& band,
                              float tallest);

/// Writes a line that reaches over more than a row inside one row, as a student writes a fraction
/// or a box that is a little taller than a row smaller, or both when they stand at other heights,
/// such as a fraction beside a box with subscripts. What is taller than the band is written smaller
/// about the line, and keeps `reach` more from the rule above, as the hand shifts its strokes. The
/// rest keeps its size: the relation sign before it the place of its middle among the others, so
/// that "=" stays beside a fraction's bar, and the words and letters stand on the rule, which they
/// would otherwise leave as far as the fraction's denominator hangs below them. Nothing when
/// nothing is taller than the band or the line would have to shrink below `kLeastRowScale` of its
/// height: a matrix or a drawing spans rows.
std::optional<Plan> pieces_into_row(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                                    int reach);

}  // namespace talvine::render::line
