#pragma once

#include <vector>

#include "core/render/line_fit/line_metrics.hpp"
#include "core/render/line_fit/plan.hpp"
#include "core/render/line_fit/row.hpp"

/// How a line taller than a row stands on the rules that it spans.
namespace talvine::render::line {

/// Lifts a line taller than a row until its body ends the gap above the rule below it, so that it
/// fills whole rows above that rule; a table drawn on the rulings stands with its lowest rule on
/// that rule.
Plan stand_on_rule(const LineMetrics& metrics, const Line& glyphs, const Row& row);

/// What `lift_rules_into_gaps` decides: the plan, and the relation signs that keep their place
/// beside the formula that they lead.
struct GapLift {
    Plan plan;
    std::vector<bool> signs;
};

/// Lifts a line that spans rows by less than a row more where a rule would run through the ink of
/// a formula taller than a row, such as the digits of a fraction whose parts hold fractions, so
/// that every rule passes through rows that it leaves blank: a student writes the numerator and
/// its bar on the line and lets the denominator hang into the row below. Such a formula that
/// leaves no blank rows a row apart keeps its place, as does a drawing, whose strokes cross every
/// rule anyway. The rules keep as much as they can of `shift`, by which the hand shifts strokes,
/// from the ink. The relation sign before such a formula keeps its place beside the formula, off
/// the rules, and so does the sign that leads a group with it.
GapLift lift_rules_into_gaps(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                             int shift);

/// Moves the pieces no taller than a row of a line that spans rows, such as "A =" beside a matrix,
/// onto the nearer of the two rules around their foot: centred on the matrix they would lie across
/// the rule between the rows that it spans. They go no higher than the line's ink, so that the line
/// fills the same rows. Subscripts or superscripts among them may take them a little beyond the
/// band, as they take a line beyond its row: then they are squeezed into it as such a line is. The
/// signs that `beside` marks keep their place beside the formula, and the rest stand on the rule
/// under them, as "x =" stands at a fraction's bar; unless that would take them above the row in
/// which the line's ink starts, when the signs go with them.
Plan stand_small_pieces_on_rule(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                                const std::vector<bool>& beside);

/// Moves each piece of a line that spans rows which is no taller than a row but too tall for the
/// gaps above and below it, such as a box around a formula, into the middle of the row that holds
/// its middle, squeezed to keep the gap from either rule if it must be: across a rule it would
/// look written over it. A piece that the line's ink starts with, from `ink_top`, stays, as it
/// fixes the rows that the line fills.
Plan centre_row_high_pieces(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                            int ink_top);

/// Steadies the turn of the formulas that fill the band of their row, such as "= fraction" in
/// homework, which the hand writes as one piece: turned whole, a wide one would reach the rule
/// above or below it, where the band leaves room only for the hand's shift.
Plan steady_filling_pieces(const LineMetrics& metrics, const Line& glyphs, const Row& row);

}  // namespace talvine::render::line
