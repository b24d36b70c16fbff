#include "core/render/line_fit/spanning.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/render/line_fit/group_sign.hpp"
#include "core/render/line_fit/measure.hpp"

namespace talvine::render::line {
namespace {

/// Rows on either side of a rule's middle that its stroke darkens.
constexpr int kRuleReach = 1;

/// Whether a piece is drawn with strokes across its whole height, which every rule must cross: a
/// table, a circuit or a framed box.
bool is_drawing(const PlacedGlyph& placed) {
    return placed.plain_table || placed.circuit || placed.lined_structure;
}

/// The relation signs right before a formula taller than a row, such as the "=" before a fraction
/// whose parts hold fractions, which stand beside its bar while the words before them stand on
/// their rule.
std::vector<bool> leading_signs(const Row& row, const Line& glyphs) {
    std::vector<bool> signs(glyphs.size(), false);
    bool spans_after = false;
    for (std::size_t index = glyphs.size(); index-- > 0;) {
        const PlacedGlyph& placed = glyphs[index];
        if (!placed.glyph.inked) continue;
        signs[index] = placed.relation && spans_after;
        spans_after = spans_rows(row, placed);
    }
    return signs;
}

/// How far ink from row `top` down to before `bottom` must move up to take it off a rule that would
/// run through it, or 0.
int rise_off_rule(const Row& row, int top, int bottom) {
    top -= kRuleReach;
    bottom += kRuleReach - 1;
    for (int index = std::max(row.rule_under(bottom), 0);; ++index) {
        const int rule = row.rule(index);
        if (rule < top) return 0;
        if (rule <= bottom) return bottom - rule + 1;
    }
}

/// How far the sign that leads a group taller than a row steps up off a rule that would run
/// through it, within the group's glyph, as a sign apart steps off it; nothing where the glyph
/// leaves it no room above.
std::optional<SignStep> sign_step(const Row& row, const PlacedGlyph& placed, int ink_top) {
    const std::optional<GroupSign> sign = group_sign(row, placed);
    if (!sign) return std::nullopt;
    const int rise = rise_off_rule(row, ink_top + static_cast<int>(sign->top),
                                   ink_top + static_cast<int>(sign->bottom));
    if (rise == 0 || rise > sign->top) return std::nullopt;
    return SignStep{.end = sign->end, .top = sign->top, .bottom = sign->bottom, .rise = rise};
}

/// The rows from a line's ink top down to its foot, and a gap either side, that no rule may pass
/// through: the gap above the line and those of a formula taller than a row that hold ink.
struct BarredRows {
    int first = 0;
    std::vector<bool> barred;

    int end() const { return first + static_cast<int>(barred.size()); }
    void bar(int from, int to) {
        for (int row = std::max(from, first); row < std::min(to, end()); ++row) {
            barred[static_cast<std::size_t>(row - first)] = true;
        }
    }
};

/// The rows of the ink of the pieces of a line that span rows, which the rules must miss; none
/// when nothing of the line spans rows, or a drawing does.
std::optional<std::vector<int>> spanning_ink_rows(const LineMetrics& metrics, const Line& glyphs,
                                                  const Row& row) {
    if (row.rows < 1 || metrics.foot + row.gap <= metrics.ink_top - row.gap) return std::nullopt;
    std::vector<int> ink;
    bool spans = false;
    for (const PlacedGlyph& placed : glyphs) {
        if (!spans_rows(row, placed)) continue;
        if (is_drawing(placed)) return std::nullopt;
        spans = true;
        const InkCoverage& bitmap = placed.glyph.bitmap;
        // The sign that leads a group keeps off the rules by itself, as a sign apart does, and a
        // comma after it may cross them.
        const std::optional<GroupSign> sign = group_sign(row, placed);
        const std::int64_t from = sign ? sign->end : 0;
        const std::int64_t to = sign ? sign->bar_end : bitmap.width;
        for (std::int64_t at = 0; at < bitmap.height; ++at) {
            bool inked = false;
            for (std::int64_t column = from; column < to && !inked; ++column) {
                inked = bitmap.at(column, at) >= kFaintInk;
            }
            if (inked) ink.push_back(placed.ink_top() + static_cast<int>(at));
        }
    }
    if (!spans) return std::nullopt;
    return ink;
}

/// The rows that the rules must miss: the gap above the line, and `reach` either side of `ink`.
BarredRows barred_rows(const LineMetrics& metrics, const Row& row, const std::vector<int>& ink,
                       int reach) {
    const int first = metrics.ink_top - row.gap;
    const int end = metrics.foot + row.gap;
    BarredRows rows{first, std::vector<bool>(static_cast<std::size_t>(end - first), false)};
    rows.bar(first, metrics.ink_top);
    // How many of the rows of ink reach each row, counted where their reach starts and ends.
    std::vector<int> reaching(rows.barred.size() + 1, 0);
    for (const int at : ink) {
        const int from = std::max(at - reach, first);
        const int to = std::min(at + reach + 1, end);
        if (from >= to) continue;
        ++reaching[static_cast<std::size_t>(from - first)];
        --reaching[static_cast<std::size_t>(to - first)];
    }
    int count = 0;
    for (std::size_t at = 0; at < rows.barred.size(); ++at) {
        count += reaching[at];
        if (count > 0) rows.barred[at] = true;
    }
    return rows;
}

/// Whether every rule misses the barred rows once the line is lifted by `lift`. Rules lie at whole
/// pitches above the baseline; lifting the line brings them lower in it.
bool clears(const Row& row, const BarredRows& rows, int lift) {
    for (int index = 1;; ++index) {
        const int rule = lift + row.rule(index);
        if (rule < rows.first) return true;
        if (rule < rows.end() && rows.barred[static_cast<std::size_t>(rule - rows.first)]) {
            return false;
        }
    }
}

/// Of the lifts below a row that clear the rules, the one that leaves the pieces no taller than a
/// row, such as "x =", nearest a rule to stand on, so that they keep their place beside the
/// formula; the least of those that are as near.
std::optional<int> chosen_lift(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                               const std::vector<bool>& signs, const BarredRows& rows) {
    int small_foot = std::numeric_limits<int>::min();
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        if (placed.glyph.inked && !signs[index] && body_rows(placed, metrics.gap) <= row.band) {
            small_foot = std::max(small_foot, foot_row(placed, metrics.gap));
        }
    }
    const auto stray = [&](int lift) {
        if (small_foot == std::numeric_limits<int>::min()) return 0;
        const int below = small_foot + row.gap - lift;
        const int above = row.rule_under(below);
        return std::min(std::abs(row.rule(above) - below), std::abs(below - row.rule(above + 1)));
    };
    std::optional<int> best;
    for (int lift = 0; lift < row.rows; ++lift) {
        if (clears(row, rows, lift) && (!best || stray(lift) < stray(*best))) best = lift;
    }
    return best;
}

/// The pieces no taller than a row of a line that spans rows, but for the signs `beside` the
/// formula, with the rows of their bodies; and the foot of those signs and of the signs that lead
/// groups.
struct SmallPieces {
    std::vector<bool> chosen;
    int top = std::numeric_limits<int>::max();
    int foot = std::numeric_limits<int>::min();
    bool scripted = false;
    int sign_foot = std::numeric_limits<int>::min();
};

SmallPieces small_pieces(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                         const std::vector<bool>& beside) {
    SmallPieces small{.chosen = std::vector<bool>(glyphs.size())};
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        if (beside[index]) small.sign_foot = std::max(small.sign_foot, placed.ink_bottom());
        if (const std::optional<GroupSign> sign = group_sign(row, placed)) {
            small.sign_foot =
                std::max(small.sign_foot, placed.ink_top() + static_cast<int>(sign->bottom));
        }
        small.chosen[index] =
            !beside[index] && placed.glyph.inked && body_rows(placed, metrics.gap) <= row.band;
        if (!small.chosen[index]) continue;
        small.top = std::min(small.top, head_row(placed));
        small.foot = std::max(small.foot, foot_row(placed, metrics.gap));
        small.scripted = small.scripted || placed.scripted;
    }
    return small;
}

}  // namespace

Plan stand_on_rule(const LineMetrics& metrics, const Line& glyphs, const Row& row) {
    const auto table = std::ranges::find_if(glyphs, &PlacedGlyph::on_rulings);
    const int lift = table != glyphs.end() ? table->y : std::max(metrics.foot + row.gap, 0);
    return shift(glyphs, -lift);
}

GapLift lift_rules_into_gaps(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                             int shift) {
    std::vector<bool> signs = leading_signs(row, glyphs);
    std::optional<int> lift;
    // Half a row either side of a row of ink is a whole row, which holds a rule unless the ink
    // leaves a gap taller than a row: a larger reach would cost a pass each, all but always for
    // nothing, and the shift would set the cost of the line.
    const int most = std::min(shift, floor_to<int>(row.pitch / 2));
    const std::optional<std::vector<int>> ink = spanning_ink_rows(metrics, glyphs, row);
    for (int reach = kRuleReach + most; ink && reach >= kRuleReach && !lift; --reach) {
        lift = chosen_lift(metrics, glyphs, row, signs, barred_rows(metrics, row, *ink, reach));
    }
    if (!lift) return {stay(glyphs), std::vector<bool>(glyphs.size(), false)};
    Plan plan = stay(glyphs);
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        Move& move = plan[index];
        move.down = -*lift;
        // A sign apart steps up off a rule that would run through it, as the rules keep off the
        // ink of the formula beside it: the numerator and the bar stand on the rule.
        if (signs[index]) {
            move.down -=
                rise_off_rule(row, placed.ink_top() + move.down, placed.ink_bottom() + move.down);
        }
        move.sign = sign_step(row, placed, placed.ink_top() + move.down);
        // Turned, a wide formula's ends would reach the rules that pass beside its parts.
        move.steady = spans_rows(row, placed);
    }
    return {std::move(plan), std::move(signs)};
}

Plan stand_small_pieces_on_rule(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                                const std::vector<bool>& beside) {
    Plan plan = stay(glyphs);
    SmallPieces small = small_pieces(metrics, glyphs, row, beside);
    if (small.top > small.foot) return plan;
    if (small.foot - small.top > row.band) {
        const auto height = static_cast<float>(small.foot - small.top);
        if (!small.scripted || height > kMaxSqueeze * static_cast<float>(row.band)) return plan;
        // About their middle, so that they keep to the rule that they were nearer.
        const int squeezed_top = small.top + (small.foot - small.top - row.band) / 2;
        squeeze(plan, glyphs, small.chosen, small.top, small.foot - small.top, row.band,
                squeezed_top);
        small.top = squeezed_top;
        small.foot = squeezed_top + row.band;
    }
    const auto move_small = [&](int rows) {
        for (std::size_t index = 0; index < glyphs.size(); ++index) {
            if (small.chosen[index]) plan[index].down += rows;
        }
        return plan;
    };
    if (small.sign_foot != std::numeric_limits<int>::min()) {
        // Onto the first rule at or below the signs' foot, within the row that the line's ink
        // starts in, twice the gap below its rule.
        const int under = row.rule(row.rule_under(small.sign_foot));
        const int rows = under - (small.foot + row.gap);
        const int row_top = row.rule(row.rule_over(metrics.ink_top)) + 2 * row.gap;
        if (small.top + rows >= std::min(metrics.ink_top, row_top)) return move_small(rows);
        for (std::size_t index = 0; index < glyphs.size(); ++index) {
            small.chosen[index] = small.chosen[index] || beside[index];
        }
    }
    // Onto the nearer of the rules around their foot.
    const int index = row.rule_under(small.foot + row.gap);
    const int below = row.rule(index);
    const int above = row.rule(index + 1);
    if (small.top > above) return plan;
    const int up = small.foot + row.gap - above;
    const int down = below - (small.foot + row.gap);
    return move_small(up <= down && small.top - up >= metrics.ink_top ? -up : down);
}

Plan centre_row_high_pieces(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                            int ink_top) {
    Plan plan = stay(glyphs);
    // A row less the gap kept from the rule at either end.
    const int inside = row.rows - 2 * row.gap;
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        const int top = head_row(placed);
        const int foot = foot_row(placed, metrics.gap);
        const int height = foot - top;
        if (!placed.glyph.inked || height <= row.band || height > row.rows || top <= ink_top) {
            continue;
        }
        const int middle = floor_to<int>(static_cast<float>(-(top + foot)) / 2 / row.pitch);
        const int below = row.rule(middle);
        const int above = row.rule(middle + 1);
        if (top >= above && foot <= below) continue;
        const int squeezed = std::min(height, inside);
        const int new_top = above + (row.rows - squeezed) / 2;
        if (new_top < ink_top) continue;
        std::vector<bool> chosen(glyphs.size());
        chosen[index] = true;
        squeeze(plan, glyphs, chosen, top, height, squeezed, new_top);
    }
    return plan;
}

Plan steady_filling_pieces(const LineMetrics& metrics, const Line& glyphs, const Row& row) {
    Plan plan = stay(glyphs);
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        plan[index].steady =
            placed.glyph.inked && placed.rigid && body_rows(placed, metrics.gap) >= row.band;
    }
    return plan;
}

}  // namespace talvine::render::line
